// SecString and UnSecString: text into and out of the framework's secure string.
#include <krcrypto/krcrypto.h>

#include "mevhelp/ciphers.h"

orb::SecureString SecString(const std::string& text) { return SecStringImpl(text); }

std::string UnSecString(const orb::SecureString& value) { return UnSecStringImpl(value); }
