// The CRC-16 that nodelists carry: polynomial 1021h (CCITT), initial value
// 0, most significant bit first, no final inversion.
#pragma once

#include <cstdint>
#include <string_view>

namespace orblex {

// The CRC of `bytes` following bytes whose CRC was `crc` (0 to start).
// Folded with carry-less multiplication where the processor has it,
// eight bytes at a time from tables otherwise.
std::uint16_t Crc16Update(std::uint16_t crc, std::string_view bytes);

// The two forms Crc16Update chooses between, so that both can be checked
// on one machine. Crc16Folded may only be called where Crc16CanFold().
std::uint16_t Crc16Sliced(std::uint16_t crc, std::string_view bytes);
std::uint16_t Crc16Folded(std::uint16_t crc, std::string_view bytes);
bool Crc16CanFold();

// Where the processor has 512-bit carry-less multiply (Crc16CanTestCrLf),
// the CRC and in the same pass whether the bytes are plain CR LF text:
// every line feed right after a carriage return (`before` is the byte
// before the first), every carriage return but a last one right before a
// line feed, no Ctrl-Z. Gives false, computing nothing, where the
// processor lacks it or for fewer than 256 bytes; else true, the CRC
// moved on over the bytes, and `plain`.
bool Crc16CanTestCrLf();
bool Crc16CrLfText(std::uint16_t& crc, std::string_view bytes, char before, bool& plain);

// The member initialisers are the start state.
struct Crc16State {
    // For tests: false keeps Crc16Update and Crc16CrLfText from the
    // 512-bit form, so that every form can be checked on one machine.
    bool MayUseWideFold = true;
    // False keeps Crc16Update to the tables (Crc16Sliced), without any
    // carry-less multiply.
    bool MayFold = true;
};
extern Crc16State TheCrc16State;
inline Crc16State& Crc16Forms() { return TheCrc16State; }

// Pieces of bytes whose CRCs were computed apart (each from 0) joined:
// the CRC of bytes A followed by bytes B is Crc16Join(crc of A,
// Crc16ShiftFactor(length of B), crc of B from 0). The factor is
// x^(8 length) modulo the polynomial: what length bytes after A make of
// A's CRC.
std::uint16_t Crc16ShiftFactor(std::uint64_t length);
std::uint16_t Crc16Join(std::uint16_t first, std::uint16_t factor, std::uint16_t second);

// The same, one bit at a time: the plain form that the fast ones are
// checked against.
std::uint16_t Crc16Reference(std::uint16_t crc, std::string_view bytes);

}  // namespace orblex
