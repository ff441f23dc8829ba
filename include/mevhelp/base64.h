// Base64 codec: the standard alphabet ("A".."Z", "a".."z", "0".."9", "+", "/") with '='
// padding, no line breaks written and nothing skipped when reading.
//
//   TX::CStringT text = EncodeBase64("hi!", 3);          // "aGkh"
//   unsigned char bytes[8];
//   unsigned int len = sizeof bytes;                       // capacity in, bytes out
//   DecodeBase64(text.c_str(), bytes, len);                // len == 3, "hi!"
//
// The raw layer works on caller-supplied buffers and allocates nothing. It never writes
// beyond the capacity it is given: with enough room (four characters for every started group
// of three bytes when encoding, three bytes for every group of four characters when
// decoding) the results are the full ones below; with less, encoding and decoding stop at the
// last whole group that fits.
//
// Decoding is deliberately lenient and positional: every byte outside the alphabet ('='
// included, and whitespace or line breaks) decodes as the value 0 and keeps its place in the
// grouping, and characters beyond the last whole group of four are ignored. Every group is
// tested for padding: a group whose third character is '=' yields one byte, a group whose
// fourth character alone is '=' yields two, and decoding goes on with the next group, so a
// padded group in the middle of a text yields its short output and the rest follows it.
//
// The codec's only state is its decode table, which is complete before the first call;
// every function may be called from any thread.
#ifndef MEVHELP_BASE64_H_
#define MEVHELP_BASE64_H_

#include <tx/cstring.h>

#include "mevhelp/export.h"

// Encodes the `len` bytes at `in` into `out` and returns the number of characters written:
// 4 * ceil(len / 3), the last group padded with '='. A `len` of 0 or less writes nothing.
// No terminating NUL is written. At most `outSize` characters are written (whole groups
// only); size `out` with xbase64_calc_encode_buf_size.
MEVHELP_API int xbase64_encode(char* in, int len, char* out, int outSize);

// Decodes the first len / 4 whole groups of the `len` characters at `in` into `out` and
// returns the number of bytes produced (three per group, fewer for a padded group). Each
// group writes three bytes, the ones that a padding removes as 0, so the bytes right after a
// padded last group read 0. At most `outSize` bytes are written: a group is decoded only when
// the bytes it produces fit, and its trailing zero bytes are cut at the capacity.
MEVHELP_API int xbase64_decode(char* in, int len, char* out, int outSize);

// The buffer size that xbase64_encode needs for `len` bytes: (len / 3) * 4 + 4. It covers
// every remainder and does not count a terminating NUL. `in` is not used.
MEVHELP_API int xbase64_calc_encode_buf_size(char* in, int len);

// Makes sure the decode table is ready. The table is complete before any call, so this
// returns at once; callers of the raw layer may keep calling it first.
MEVHELP_API void helper_xbase64_init_decode_table();

// The Base64 text of the `len` bytes at `data`; empty when `data` is null, whatever `len`.
MEVHELP_API TX::CStringT EncodeBase64(const char* data, unsigned int len);

// Decodes the NUL-terminated `text` into `out`. On entry `len` holds the capacity of `out`;
// the first `len` bytes of `out` are set to 0, the text is decoded into them as
// xbase64_decode does (never beyond the capacity) and `len` becomes the number of bytes
// produced. A null `text` reads as an empty one; a null `out` takes no bytes. Returns 1.
MEVHELP_API int DecodeBase64(const char* text, unsigned char* out, unsigned int& len);

#endif  // MEVHELP_BASE64_H_
