// The codecs' forms by the widest instructions they use. Every codec has a
// baseline form (the instructions the build targets) and some have faster
// ones for wider instruction sets; all forms of a codec give the same bytes.
// One selection holds for every codec: each uses its fastest form at or
// below the selected tier. At start the best tier the processor has is
// selected; tests and benchmarks select each in turn.
#pragma once

namespace formats {

enum class CodecTier {
    baseline,
    ssse3,   // byte shuffles: the PCX line codecs
    avx2,    // 32-byte compares: the back-copy packer
    avx512,  // 64-byte masked moves, compress and expand: the PCX line codecs, back-copy decoding
};

inline constexpr CodecTier kCodecTiers[] = {CodecTier::baseline, CodecTier::ssse3, CodecTier::avx2,
                                            CodecTier::avx512};

const char* CodecTierName(CodecTier tier);
// True when this processor has the tier's instructions.
bool CodecTierAvailable(CodecTier tier);
CodecTier BestCodecTier();
// False, with the selection unchanged, when the tier is not available.
bool SelectCodecTier(CodecTier tier);
CodecTier SelectedCodecTier();

}  // namespace formats
