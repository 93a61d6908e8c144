/*
 * Opens the named library and looks up in it, by name, the libsndfile functions that SoundFile
 * calls through this struct's pointers.
 */
#include "audio/sndfilefunctions.h"

SndfileFunctions::SndfileFunctions(const QByteArray &fileName)
    : library(fileName)
{
    library.resolve(sf_close, "sf_close");
    library.resolve(sf_error, "sf_error");
    library.resolve(sf_open_fd, "sf_open_fd");
    library.resolve(sf_readf_short, "sf_readf_short");
    library.resolve(sf_strerror, "sf_strerror");
    library.resolve(sf_write_raw, "sf_write_raw");
    library.resolve(sf_write_short, "sf_write_short");
}
