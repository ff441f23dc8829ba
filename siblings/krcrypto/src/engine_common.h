// The parts of the engine's contract that do not depend on the crypto library behind it:
// both back ends' engines are built on them.
#ifndef KRCRYPTO_SRC_ENGINE_COMMON_H_
#define KRCRYPTO_SRC_ENGINE_COMMON_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "secure_bytes.h"

namespace krcrypto {

// Names and identities compare equal ignoring ASCII case.
bool same_name(std::string_view a, std::string_view b);

// Decodes Base64 input given with its length (it ends early at a NUL inside it); nullopt when
// there is no input or it is not Base64.
std::optional<SecureBytes> decode_input(const char* text, int length);

// RsaSign's input: the 32-byte SHA-256 digest given as Base64; nullopt when it is not one.
std::optional<SecureBytes> decode_digest(const char* text, int length);

// Hands out the bytes as Base64 text, wiping the text's copy after (RsaDecryptSessionKey).
int hand_out_base64(const SecureBytes& bytes, char** out, int* out_length);

// RsaVerify's output: the recovered digest as Base64 text, which must equal `expected` when
// that is not empty (kKrBadSignature otherwise).
int hand_out_digest(const SecureBytes& recovered, const char* expected, char** out,
                    int* out_length);

// Seals and opens a fixed block with a fresh AES-256-GCM key: kKrOk when the ciphers work.
int gcm_self_test();

// CryptoData: AES-GCM sealing (direction non-zero) or opening; `reserved` must be 0.
int gcm_crypto_data(const unsigned char* in, int length, const unsigned char* key, int key_length,
                    int direction, unsigned char** out, int* out_length, int reserved);

// AesCryptoData: AES-CBC (PKCS#7) of `data` into a new buffer handed out at *out.
int cbc_hand_out(const unsigned char* data, int length, const unsigned char* key, int key_length,
                 const unsigned char* iv, int direction, unsigned char** out, int* out_length);

// GetPubKey's output: the PEM text into `pem` and the lower-case hex SHA-256 of the key's DER
// form into `detail`, when both fit their capacities; then their lengths are set. Otherwise
// kKrOutputTooLarge and nothing is written.
int put_public_key(std::string_view pem_text, const unsigned char* der, std::size_t der_length,
                   int pem_capacity, int detail_capacity, char* pem, int* pem_length, char* detail,
                   int* detail_length);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_ENGINE_COMMON_H_
