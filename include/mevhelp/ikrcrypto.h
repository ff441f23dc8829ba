// IKrCrypto, the crypto engine interface, as the library exports it.
//
// The declaration lives with the engine library (krcrypto/ikrcrypto.h), so that an engine
// can be built without linking this library; this header makes it part of the library's
// exported interface. The interface's table of operations and type information have default
// visibility, so the library and every engine module share them.
#ifndef MEVHELP_IKRCRYPTO_H_
#define MEVHELP_IKRCRYPTO_H_

#include <krcrypto/ikrcrypto.h>

#endif  // MEVHELP_IKRCRYPTO_H_
