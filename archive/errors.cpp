/*
 * Finds the message for an error code, with the failed operation as a fallback. errorText searches
 * the fixed texts first, so the operation matters only for codes that are not in that table.
 */
#include "errors.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// The array size must grow with the rows. If it exceeds them, the spare elements become code 0
// with an empty text, and code 0 would then match.
constexpr std::array<std::pair<int, std::string_view>, 50> fixedTexts{{
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {13, ""},
    {14, ""},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive r. s. l."},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Out of memory"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
    {300, "Not a regular file"},
    {1000, "Not a MIX file or MIX file corrupt!"},
    {1001, "Too many files in MIX !"},
}};

// Indexed by the Operation values, so the order must follow that enum. Each text leaves a bracket
// open for errorText to close after the code.
constexpr std::array<std::string_view, 4> operationTexts{
    "Could not open file ! (", "Could not read file ! (", "Could not write file ! (",
    "Unable to seek ! ("};

}  // namespace

std::string errorText(int code, int operation) {
    // A match ends the search even when its text is empty, so codes 13 and 14 give an empty string
    // and not the operation's text.
    for (const auto& [c, text] : fixedTexts)
        if (c == code) return std::string(text);
    if (operation < 0 || operation > 3) return {};
    // Code 18 with opRead gives "Could not read file ! (18)".
    return std::string(operationTexts[size_t(operation)]) + std::to_string(code) + ")";
}
