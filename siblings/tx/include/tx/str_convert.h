// tx_str_convert: conversion between narrow (UTF-8) and wide text.
//
// Wide text is wchar_t: UTF-16 where wchar_t has 16 bits (Windows), UTF-32 elsewhere.
// The only code page understood is 65001 (UTF-8); any other converts nothing.
//
// Each call converts `src_length` units of `src` into `dst`, writes at most `dst_capacity`
// units, and returns the number of units written (no terminator is written or counted).
// Ill-formed input becomes U+FFFD, one per maximal ill-formed subpart, as the platform
// converters do. A character whose encoding does not fit entirely in what is left of `dst`
// is not written, and conversion stops there.
//
//   std::wstring w(s.size(), L'\0');
//   w.resize(tx_str_convert(65001, w.data(), int(w.size()), s.data(), int(s.size())));
#ifndef TX_STR_CONVERT_H_
#define TX_STR_CONVERT_H_

#include <tx/tx_export.h>

// UTF-8 to wide.
TX_API int tx_str_convert(unsigned code_page, wchar_t* dst, int dst_capacity, const char* src,
                          int src_length);
// Wide to UTF-8.
TX_API int tx_str_convert(unsigned code_page, char* dst, int dst_capacity, const wchar_t* src,
                          int src_length);

#endif  // TX_STR_CONVERT_H_
