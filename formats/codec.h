// The game's two byte-stream methods: back-copy compression (literals,
// copies of bytes already rebuilt, fills) and XOR delta (changes applied to
// an existing frame buffer). Memory only; the caller owns every buffer.
//
// Both decoders stay inside their source and target spans on any input: a
// stream that runs out, reads a byte not yet written or writes past the
// requested size fails, leaving what it wrote so far in the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

// Unpacks a back-copy stream into output. size is the exact number of bytes
// the stream must produce; output must hold at least size bytes (else false,
// nothing written). Returns true when the end command is reached with exactly
// size bytes written. A command that would write byte size + 1 writes up to
// size and fails. Copies whose source lies outside the bytes already written
// (relative distance 0 or beyond the start, absolute position at or past the
// output position) fail.
bool DecodeBackCopy(std::span<const uint8_t> source, std::span<uint8_t> output, size_t size);

// Applies an XOR delta stream to target, which holds the previous frame.
// Returns true when the end command is reached with the target position
// exactly at size; target must hold at least size bytes (else false).
bool ApplyXorDelta(std::span<const uint8_t> delta, std::span<uint8_t> target, size_t size);

// Worst case of EncodeBackCopy for length input bytes.
constexpr size_t MaxBackCopyPacked(size_t length) { return 2 * length + 1; }

// Packs source with literal, fill and end commands only, in the one byte
// sequence the format's packing rules define, and returns the number of bytes
// written, the end command included. output must hold MaxBackCopyPacked(
// source.size()) bytes; with less room nothing is written and 0 is returned.
// Bytes of output past the returned length may be changed.
// Runs longer than 65,535 bytes (only possible for inputs of that size) are
// split into several fills.
size_t EncodeBackCopy(std::span<const uint8_t> source, std::span<uint8_t> output);

// The packer and the back-copy decoder have faster forms for wider
// instruction sets, chosen by the codec tier (tiers.h).

// Convenience form: packs into a new vector sized to the packed length.
std::vector<uint8_t> EncodeBackCopy(std::span<const uint8_t> source);

// Makes an XOR delta stream that turns from into to (equal sizes), ending
// with a skip to the end of the frame and the end command, so that
// ApplyXorDelta(delta, from-copy, size) returns true and yields to.
std::vector<uint8_t> EncodeXorDelta(std::span<const uint8_t> from, std::span<const uint8_t> to);

}  // namespace formats
