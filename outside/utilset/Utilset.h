#pragma once
// utilset: inflating data-server answers and the machine identifier sent with the login.

#include "platform/core/WinDef.h"

#include <string>
#include <string_view>

// Inflates a zlib stream of sourceLen bytes into dest, which holds *destLen bytes. On success
// *destLen becomes the inflated length and the result is true. The result is false, and
// *destLen is left alone, for null arguments, a damaged or truncated stream, or one that
// inflates to more than *destLen bytes (the output never goes past the buffer).
bool myZipUnCompress(unsigned char* dest, ULONG* destLen, const unsigned char* source, ULONG sourceLen);

// A stable identifier of this machine: 32 upper-case hexadecimal characters, the same on every
// call and in every program on the machine. It is a one-way hash of the system's machine id
// (/etc/machine-id), so the id itself is never sent anywhere. Writes the text with its NUL
// into serial (size bytes) and returns true; false (serial untouched) when the machine id
// cannot be read or size is below 33.
bool GetMySoftSerial(char* serial, int size);

namespace utilset {

// Length of the identifier text, without the NUL.
constexpr int kSoftSerialLength = 32;

// The identifier made from a machine id text (surrounding white space ignored); empty when
// the id is empty.
std::string SoftSerialFromMachineId(std::string_view machineId);

}  // namespace utilset
