// AES-GCM and AES-CBC over EVP. Key sizes 16, 24 and 32 select AES-128, -192 and -256.
#ifndef KRCRYPTO_SRC_SYMMETRIC_H_
#define KRCRYPTO_SRC_SYMMETRIC_H_

#include <cstddef>

namespace krcrypto {

inline constexpr std::size_t kGcmNonceSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;
inline constexpr std::size_t kAesBlockSize = 16;

// AES-GCM with a fresh random nonce. Output, in a new buffer (allocate_out): nonce,
// ciphertext, tag. Codes: kKrBadArgument, kKrOutputTooLarge, kKrInternal.
int gcm_seal(const unsigned char* key, int key_length, const unsigned char* in, int length,
             unsigned char** out, int* out_length);
// Opens what gcm_seal made; kKrDecryptFailed when the data is short or the tag does not match
// (nothing is handed out then).
int gcm_open(const unsigned char* key, int key_length, const unsigned char* in, int length,
             unsigned char** out, int* out_length);

// AES-CBC with PKCS#7 padding into `dst`, which has room for length + 16 bytes; *written is
// set to the bytes written. Decrypting refuses a length that is not a positive multiple of
// 16 (kKrBadArgument) and bad padding (kKrDecryptFailed).
int cbc_crypt(const unsigned char* key, int key_length, const unsigned char* iv,
              const unsigned char* in, int length, bool encrypt, unsigned char* dst,
              std::size_t* written);

// The checks of cbc_crypt's arguments that every back end makes first (`known_key`: the key
// length selects an AES size): kKrOk, kKrBadArgument or kKrOutputTooLarge.
int check_cbc_arguments(bool known_key, const unsigned char* key, const unsigned char* iv,
                        const unsigned char* in, int length, bool encrypt,
                        const unsigned char* dst);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_SYMMETRIC_H_
