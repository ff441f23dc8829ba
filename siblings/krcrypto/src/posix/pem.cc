#include "pem.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <limits>

namespace krcrypto {
namespace {

// Refuses every pass-phrase request instead of asking the terminal.
int no_pass_phrase(char*, int, int, void*) { return 0; }

BioPtr read_bio(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  if (n <= 0 || data == nullptr) return {};
  return std::string(data, static_cast<std::size_t>(n));
}

// The lines of the text that open a PEM block.
std::size_t begin_lines(std::string_view text) {
  constexpr std::string_view kBegin = "-----BEGIN ";
  std::size_t count = 0;
  for (std::size_t at = text.find(kBegin); at != std::string_view::npos;
       at = text.find(kBegin, at + 1)) {
    if (at == 0 || text[at - 1] == '\n') ++count;
  }
  return count;
}

bool is_private_key_label(std::string_view label) {
  return label.size() >= 11 && label.substr(label.size() - 11) == "PRIVATE KEY";
}
bool is_public_key_label(std::string_view label) { return label == PEM_STRING_PUBLIC; }
bool is_request_label(std::string_view label) {
  return label == PEM_STRING_X509_REQ || label == PEM_STRING_X509_REQ_OLD;
}
bool is_certificate_label(std::string_view label) {
  return label == PEM_STRING_X509 || label == PEM_STRING_X509_OLD;
}

// The labels of the text's PEM blocks, in order, when every block that a "-----BEGIN " line
// opens is whole: its end line is there and its body is Base64. nullopt otherwise, also for a
// begin line that is itself cut short (OpenSSL would pass over it as explanatory text).
std::optional<std::vector<std::string>> whole_block_labels(std::string_view text) {
  BioPtr bio = read_bio(text);
  if (!bio) return std::nullopt;
  std::vector<std::string> labels;
  for (;;) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    if (PEM_read_bio(bio.get(), &name, &header, &data, &length) != 1) break;
    labels.emplace_back(name);
    OPENSSL_free(name);
    OPENSSL_free(header);
    // The block may be a private key.
    OPENSSL_clear_free(data, static_cast<std::size_t>(length));
  }
  const unsigned long err = ERR_peek_last_error();
  const bool clean_end =
      ERR_GET_LIB(err) == ERR_LIB_PEM && ERR_GET_REASON(err) == PEM_R_NO_START_LINE;
  ERR_clear_error();
  if (!clean_end || labels.size() != begin_lines(text)) return std::nullopt;
  return labels;
}

// Every item of the text that `read` takes, in order: one for each block whose label `wanted`
// accepts (`read` passes over the others). Empty when a block of the text is not whole, when a
// wanted block does not parse, or when there is none: a text is read whole or not at all, never
// on the strength of its first block.
template <class Ptr, class Read>
std::vector<Ptr> read_every(std::string_view text, bool (*wanted)(std::string_view label),
                            Read read) {
  const std::optional<std::vector<std::string>> labels = whole_block_labels(text);
  if (!labels) return {};
  const auto expected =
      static_cast<std::size_t>(std::count_if(labels->begin(), labels->end(), wanted));
  BioPtr bio = read_bio(text);
  std::vector<Ptr> items;
  while (bio && items.size() < expected) {
    Ptr item(read(bio.get()));
    if (!item) break;
    items.push_back(std::move(item));
  }
  ERR_clear_error();
  if (items.size() != expected) items.clear();
  return items;
}

template <class Fn>
std::string write_with(Fn&& write) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get()) != 1) {
    ERR_clear_error();
    return {};
  }
  return bio_text(bio.get());
}

}  // namespace

PkeyPtr read_private_key(std::string_view pem) {
  std::vector<PkeyPtr> keys = read_every<PkeyPtr>(pem, is_private_key_label, [](BIO* bio) {
    return PEM_read_bio_PrivateKey(bio, nullptr, no_pass_phrase, nullptr);
  });
  return keys.empty() ? nullptr : std::move(keys.front());
}

PkeyPtr read_public_key(std::string_view pem) {
  std::vector<PkeyPtr> keys = read_every<PkeyPtr>(pem, is_public_key_label, [](BIO* bio) {
    return PEM_read_bio_PUBKEY(bio, nullptr, no_pass_phrase, nullptr);
  });
  return keys.empty() ? nullptr : std::move(keys.front());
}

X509ReqPtr read_request(std::string_view pem) {
  std::vector<X509ReqPtr> requests = read_every<X509ReqPtr>(pem, is_request_label, [](BIO* bio) {
    return PEM_read_bio_X509_REQ(bio, nullptr, no_pass_phrase, nullptr);
  });
  return requests.empty() ? nullptr : std::move(requests.front());
}

std::vector<X509Ptr> read_certificates(std::string_view pem) {
  return read_every<X509Ptr>(pem, is_certificate_label, [](BIO* bio) {
    return PEM_read_bio_X509(bio, nullptr, no_pass_phrase, nullptr);
  });
}

SecureBytes write_private_key(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_secmem()));
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    ERR_clear_error();
    return {};
  }
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  if (n <= 0 || data == nullptr) return {};
  SecureBytes out(reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(n));
  return out;
}

std::string write_public_key(EVP_PKEY* key) {
  return write_with([key](BIO* b) { return PEM_write_bio_PUBKEY(b, key); });
}

std::string write_certificate(X509* cert) {
  return write_with([cert](BIO* b) { return PEM_write_bio_X509(b, cert); });
}

std::string write_request(X509_REQ* req) {
  return write_with([req](BIO* b) { return PEM_write_bio_X509_REQ(b, req); });
}

std::vector<unsigned char> public_key_der(EVP_PKEY* key) {
  const int n = i2d_PUBKEY(key, nullptr);
  if (n <= 0) {
    ERR_clear_error();
    return {};
  }
  std::vector<unsigned char> der(static_cast<std::size_t>(n));
  unsigned char* p = der.data();
  if (i2d_PUBKEY(key, &p) != n) {
    ERR_clear_error();
    return {};
  }
  return der;
}

}  // namespace krcrypto
