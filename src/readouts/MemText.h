#pragma once
// Addresses, sizes and values of "Get- / SetMemory", without a window.

#include <QString>
#include <cstdint>

// An address field's text read as hexadecimal ("$" optional, blanks around it
// ignored, at most 32 bits). Empty text: 0, and `shown` stays empty (the field
// keeps its text). Unreadable text: 0. Otherwise `shown` is "$" and eight digits.
uint32_t ParseAddress(const QString& text, QString& shown);

// "$" and eight upper-case hexadecimal digits.
QString AddressText(uint32_t a);

// Bytes read and stepped for the read size item: "Bit08" 1, "Bit16" 2, "Bit32" 4.
uint32_t ReadSizeBytes(int item);

// The word as read with n bytes: "$" and 2n upper-case digits of its low 8n bits.
QString ReadWordText(uint32_t w, uint32_t n);

// The size code sent for a write size item: 4 for "Bit32" (item 2), -4 for every other.
int32_t WriteSizeCode(int item);

// SetMem never writes address 0.
inline constexpr uint32_t LowestWriteAddress = 1;
// Empty when SetMem may write at adr; else why, with the limits of an address.
QString WriteAddressFault(uint32_t adr);

// A write value: a signed 32-bit decimal, or hexadecimal after "$"; blanks around it
// are ignored. False when the text is not an integer.
bool ParseWriteValue(const QString& text, int32_t& value);
// The error box's text for a value that is not an integer.
QString NotAnIntegerText(const QString& text);

// The controller's answer to a write: address "%8.8x", size code "%d", value "$%x".
QString ReturnedAddressText(uint32_t a);
QString ReturnedSizeText(int32_t n);
QString ReturnedValueText(int32_t v);
