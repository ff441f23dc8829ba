/*
 * Creates and deletes the engine behind IKrCrypto; creation gives null when memory runs out.
 */
#include <krcrypto/krcrypto.h>

#include <new>

#include "engine.h"

IKrCrypto* CreateCrypto() { return new (std::nothrow) krcrypto::Engine; }

void DeleteCrypto(IKrCrypto* engine) { delete static_cast<krcrypto::Engine*>(engine); }
