// The byte buffer object (mevIHttpBody).
#ifndef MEVHTTP_SRC_BODY_H_
#define MEVHTTP_SRC_BODY_H_

#include <string>

#include "com_object.h"

namespace mevhttp::detail {

// Overwrites `s` with zeros, so that a released buffer keeps no request secret.
void wipe(std::string& s);

class Body final : public HeapObject<mevIHttpBody> {
 public:
  Body() = default;
  explicit Body(std::string bytes) : bytes_(std::move(bytes)) {}

  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override;
  mevHRESULT MEVHTTP_CALL GetSize(std::uint32_t* size) override;
  mevHRESULT MEVHTTP_CALL Reset(std::uint32_t flags) override;
  mevHRESULT MEVHTTP_CALL GetData(const void** data, std::uint32_t* size) override;
  mevHRESULT MEVHTTP_CALL SetData(const void* data, std::uint32_t size) override;

  const std::string& bytes() const { return bytes_; }

 private:
  ~Body() override { wipe(bytes_); }
  std::string bytes_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_BODY_H_
