/*
 * Opens spandsp at run time and looks up four G.726 functions by their exported names.
 */
#include "audio/spandspfunctions.h"

SpandspFunctions::SpandspFunctions(const QByteArray &fileName)
    : library(fileName)
{
    library.resolve(g726_init, "g726_init");
    library.resolve(g726_decode, "g726_decode");
    library.resolve(g726_encode, "g726_encode");
    library.resolve(g726_free, "g726_free");
}
