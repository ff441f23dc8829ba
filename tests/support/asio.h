// Boost.Asio for the test servers, without GCC's warning about the fences that
// ThreadSanitizer cannot follow.
#ifndef MEVHELP_TESTS_SUPPORT_ASIO_H_
#define MEVHELP_TESTS_SUPPORT_ASIO_H_

#include <utility>  // before boost/asio.hpp, which uses std::exchange without it
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
#include <boost/asio.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // MEVHELP_TESTS_SUPPORT_ASIO_H_
