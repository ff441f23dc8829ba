// The client's string library: TX::CStringT and tx_str_convert.
#ifndef TX_TX_H_
#define TX_TX_H_

#include <tx/cstring.h>
#include <tx/str_convert.h>

#endif  // TX_TX_H_
