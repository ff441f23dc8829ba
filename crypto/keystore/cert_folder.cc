#include <string>

#include "mevhelp/keystore.h"
#include "port/port.h"

TX::CStringT GetCertFolder() {
  const std::string app_data = mevhelp::port::roaming_app_data_folder();
  if (app_data.empty()) return {};
  const std::string separator = mevhelp::port::path_separator();
  return app_data + separator + "Zolta Connect" + separator + "cert" + separator;
}
