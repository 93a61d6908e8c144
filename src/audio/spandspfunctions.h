#pragma once

#include "core/runtimelibrary.h"

#include <cstdint>

// spandsp's headers depend on each other in this order.
// clang-format off
#include <spandsp/telephony.h>
#include <spandsp/bit_operations.h>
#include <spandsp/g711.h>
#include <spandsp/g726.h>
// clang-format on

/// The spandsp functions the G.726 codec calls; A-law conversion is inline in the header.
struct SpandspFunctions {
    explicit SpandspFunctions(const QByteArray &fileName);

    RuntimeLibrary library;
    decltype(&::g726_init) g726_init = nullptr;
    decltype(&::g726_decode) g726_decode = nullptr;
    decltype(&::g726_encode) g726_encode = nullptr;
    decltype(&::g726_free) g726_free = nullptr;
};
