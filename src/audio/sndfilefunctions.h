/*
 * Keeps a libsndfile opened at run time together with pointers to its functions, whose types come
 * from the library's own header so that the compiler checks the calls.
 */
#pragma once

#include "core/runtimelibrary.h"

#include <sndfile.h>

/// The libsndfile functions a sound file calls.
struct SndfileFunctions {
    explicit SndfileFunctions(const QByteArray &fileName);

    RuntimeLibrary library;
    decltype(&::sf_close) sf_close = nullptr;
    decltype(&::sf_error) sf_error = nullptr;
    decltype(&::sf_open_fd) sf_open_fd = nullptr;
    decltype(&::sf_readf_short) sf_readf_short = nullptr;
    decltype(&::sf_strerror) sf_strerror = nullptr;
    decltype(&::sf_write_raw) sf_write_raw = nullptr;
    decltype(&::sf_write_short) sf_write_short = nullptr;
};
