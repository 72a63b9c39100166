/*
 * Builds short animations with WsaWriter, reads them back with ReadWsa and replays them through
 * WsaFrameBuilder. The builder keeps one picture that the applied frames change, so they are
 * applied in order from the first. A looping animation stores one more frame, which leads from the
 * last picture back to the first.
 */
#include "formats/wsa.h"

#include <gtest/gtest.h>

#include <vector>

namespace formats {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t W = 16;
constexpr uint16_t H = 10;

// Draws a band four pixels wide from column 4k on a zero background. For k = 1, byte 5 is in
// column 5, 5 / 4 is 1, and it gets 10 + 1 + 5 % 3 = 13.
Bytes Frame(int k) {
    Bytes f(W * H, 0);
    for (size_t i = 0; i < f.size(); ++i)
        if ((i % W) / 4 == static_cast<size_t>(k)) f[i] = static_cast<uint8_t>(10 + k + i % 3);
    return f;
}

Bytes Animation(size_t frames, bool loop) {
    WsaHeader h;
    h.x = 100;
    h.y = 50;
    h.width = W;
    h.height = H;
    h.period = 65536;
    Palette pal;
    pal.rgb[3] = 63;
    WsaWriter w(h, pal);
    for (size_t k = 0; k < frames; ++k) EXPECT_TRUE(w.addFrame(Frame(static_cast<int>(k))));
    // A frame must have width times height bytes, here 160; the refused one must not count among
    // the frames.
    EXPECT_FALSE(w.addFrame(Bytes(3)));
    return w.finish(loop);
}

TEST(Wsa, BuildsFramesInOrderAndLoopsBackToFirst) {
    for (bool loop : {false, true}) {
        const Bytes file = Animation(3, loop);
        WsaFile wsa;
        ASSERT_EQ(ReadWsa(file, wsa), WsaError::none);
        EXPECT_EQ(wsa.header.frames, 3);
        EXPECT_EQ(wsa.header.x, 100);
        EXPECT_EQ(wsa.header.period, 65536u);
        EXPECT_EQ(wsa.hasLoopFrame(), loop);
        EXPECT_EQ(wsa.storedFrames(), loop ? 4u : 3u);
        Palette pal;
        ASSERT_TRUE(ReadWsaPalette(file, wsa, pal));
        EXPECT_EQ(pal.rgb[3], 63);
        WsaFrameBuilder builder(file, wsa);
        for (size_t k = 0; k < wsa.storedFrames(); ++k) {
            EXPECT_TRUE(builder.apply(k));
            const Bytes shown(builder.frame().begin(), builder.frame().end());
            // With a loop, k = 3 is the fourth stored frame and must show Frame(0) again.
            EXPECT_EQ(shown, Frame(static_cast<int>(k % 3))) << k;
        }
        builder.reset();
        EXPECT_EQ(Bytes(builder.frame().begin(), builder.frame().end()), Bytes(W * H, 0));
    }
}

TEST(Wsa, FramesPerSecondFromPeriod) {
    EXPECT_DOUBLE_EQ(WsaFramesPerSecond(65536), 16.0);
    EXPECT_DOUBLE_EQ(WsaFramesPerSecond(1048576), 1.0);
    EXPECT_DOUBLE_EQ(WsaFramesPerSecond(0), 0.0);
}

TEST(Wsa, HostileOffsetsStayInsideTheFile) {
    Bytes file = Animation(3, true);
    WsaFile wsa;
    EXPECT_EQ(ReadWsa(std::span(file).first(13), wsa), WsaError::truncated);
    // After the 14 header bytes come five 4-byte offsets, two more than the frames, so 33 bytes
    // are one short.
    EXPECT_EQ(ReadWsa(std::span(file).first(14 + 4 * 5 - 1), wsa), WsaError::truncated);
    ASSERT_EQ(ReadWsa(file, wsa), WsaError::none);
    const std::vector<uint32_t> good = wsa.offsets;
    // 0 and 5 point into the header, and 0xFFFFFD00 plus the 768 bytes of a palette wraps to 0 in
    // 32 bits.
    for (uint32_t bad : {0u, 5u, 0xFFFFu, 0xFFFFFFFFu, 0xFFFFFD00u}) {
        for (size_t e = 0; e < good.size(); ++e) {
            wsa.offsets = good;
            wsa.offsets[e] = bad;
            WsaFrameBuilder builder(file, wsa);
            // The results are left unchecked, since this loop asks only that a bad offset does no
            // harm, whether or not it is refused.
            for (size_t k = 0; k < wsa.storedFrames(); ++k) builder.apply(k);
            Palette pal;
            ReadWsaPalette(file, wsa, pal);
        }
    }
    wsa.offsets = good;
    wsa.offsets[0] = static_cast<uint32_t>(file.size());
    Palette pal;
    EXPECT_FALSE(ReadWsaPalette(file, wsa, pal));
}

}  // namespace
}  // namespace formats
