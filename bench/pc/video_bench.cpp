// What the display costs per frame: drawing on the kit's screen, turning
// video memory into window pixels, and writing snapshots.
#include <benchmark/benchmark.h>

#include <string>

#include "../../pc/src/backend.h"
#include "../../pc/src/display_state.h"
#include "pc/kit.h"
#include "pc/testing.h"
#include "pc/vesa.h"
#include "pc/video.h"

namespace {

// Each iteration repaints the same picture: a filled box and, to its right, 40 lines of text 14
// pixels apart. The mode is entered before the loop and left after it, so switching is not timed
// and the next benchmark starts from text mode.
void kitFillAndText(benchmark::State& state) {
    pc::kit::enter800();
    for (auto _ : state) {
        pc::kit::fillBox(pc::kit::set, 14, 0, 0, 450, 450);
        for (int row = 0; row < 40; ++row)
            pc::kit::drawString(pc::kit::set, 0, 14, "Available Triggers 0123456789", 460,
                                row * 14);
        benchmark::DoNotOptimize(pc::kit::screen());
    }
    pc::kit::returnToText();
}
BENCHMARK(kitFillAndText);

// Radius 10 with steps of 7 makes neighbouring circles overlap, and as XOR undoes itself, every
// second iteration restores the screen.
void kitXorCircles(benchmark::State& state) {
    pc::kit::enter800();
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i)
            pc::kit::fillCircle(pc::kit::xorMode, 0x55, 3 + i * 7, 3 + i * 7, 10);
        benchmark::DoNotOptimize(pc::kit::screen());
    }
    pc::kit::returnToText();
}
BENCHMARK(kitXorCircles);

void renderFrame(benchmark::State& state) {
    const int mode = int(state.range(0));
    // The kit and VESA modes have entry calls of their own; only the rest go through
    // video::setMode.
    if (mode == pc::video::modeKit800) pc::kit::enter800();
    else if (mode == pc::video::modeVesa640) pc::vesa::setMode(0x101);
    else pc::video::setMode(mode);
    std::vector<uint32_t> frame;
    int w, h;
    for (auto _ : state) {
        pc::display::renderFrame(frame, w, h, false);
        benchmark::DoNotOptimize(frame.data());
    }
    // Counts pixels, so modes of different sizes compare; w and h come from the last rendered
    // frame.
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
    pc::video::setMode(pc::video::modeText);
}
BENCHMARK(renderFrame)
    ->Arg(pc::video::modeText)
    ->Arg(pc::video::modeVga)
    ->Arg(pc::video::modeVesa640)
    ->Arg(pc::video::modeKit800);

void snapshot(benchmark::State& state) {
    pc::kit::enter800();
    for (int y = 0; y < 600; y += 3) pc::kit::drawLine(pc::kit::set, y & 0xFF, 0, y, 799, 599 - y);
    const pc::testing::TempDir dir("pc_video_bench");
    const std::string path = dir / "snapshot";
    for (auto _ : state) benchmark::DoNotOptimize(pc::backend::writeSnapshot(path));
    pc::kit::returnToText();
}
BENCHMARK(snapshot);

}  // namespace
