/*
 * Converts text to orb::SecureString and back; UnSecStringImpl returns a plain std::string copy.
 */
#include <krcrypto/krcrypto.h>

orb::SecureString SecStringImpl(const std::string& text) { return orb::SecureString(text); }

std::string UnSecStringImpl(const orb::SecureString& value) { return std::string(value.reveal()); }
