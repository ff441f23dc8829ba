// What a client module on this system checks beyond the portable part: empty on POSIX; on
// Windows that mevhelp.dll reports its own version resource and exports Aes128Cbc under its
// plain name. Prints what failed and returns false then.
#ifndef MEVHELP_TESTS_INSTALL_DOWNSTREAM_SYSTEM_CHECKS_H_
#define MEVHELP_TESTS_INSTALL_DOWNSTREAM_SYSTEM_CHECKS_H_

bool system_checks();

#endif  // MEVHELP_TESTS_INSTALL_DOWNSTREAM_SYSTEM_CHECKS_H_
