// The raw side of the Windows XML benchmarks: XmlLite alone, an empty loop over the reader on
// the same bytes, with the reader loaded from the system folder as the library loads it; and
// the comparison with it that each program runs.
#ifndef BENCH_XML_RAW_XMLLITE_H_
#define BENCH_XML_RAW_XMLLITE_H_

#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <cstdio>
#include <functional>
#include <string>

#include "compare/compare.h"
#include "xml/user_listing.h"

namespace bench_xml {

// Reads `doc` node by node and does nothing with the nodes; false when the reader cannot be
// made or refuses the document.
inline bool raw_xmllite(const std::string& doc) {
  using Create = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  static const Create create = [] {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    const HMODULE module = LoadLibraryW((std::wstring(folder, length) + L"\\xmllite.dll").c_str());
    return module == nullptr ? Create{}
                             : reinterpret_cast<Create>(reinterpret_cast<void*>(
                                   GetProcAddress(module, "CreateXmlReader")));
  }();
  if (create == nullptr) return false;
  IStream* stream =
      SHCreateMemStream(reinterpret_cast<const BYTE*>(doc.data()), static_cast<UINT>(doc.size()));
  IXmlReader* reader = nullptr;
  bool ok = stream != nullptr &&
            SUCCEEDED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr));
  if (ok) {
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    ok = SUCCEEDED(reader->SetInput(stream));
    XmlNodeType type;
    HRESULT result = S_OK;
    while (ok && (result = reader->Read(&type)) == S_OK) {
    }
    ok = ok && result == S_FALSE;
  }
  if (reader != nullptr) reader->Release();
  if (stream != nullptr) stream->Release();
  return ok;
}

// Compares `ours` (true when it read the listing whole) with raw XmlLite on the listing, in
// alternating rounds, and prints the outcome; the exit status of a benchmark program.
inline int compare_with_xmllite(const char* work, double goal, const std::function<bool()>& ours) {
  const std::string& doc = user_listing();
  bool ok = true;
  bench::Comparison c;
  c.work = work;
  c.unit = "MB";
  c.amount = static_cast<double>(doc.size()) / 1e6;
  c.goal = goal;
  c.ours = [&] { ok = ours() && ok; };
  c.raw = [&] { ok = raw_xmllite(doc) && ok; };
  const bench::Outcome outcome = bench::compare(c);
  if (!ok) {
    std::fprintf(stderr, "a side did not read the listing whole\n");
    return 1;
  }
  bench::report(outcome);
  return 0;
}

}  // namespace bench_xml

#endif  // BENCH_XML_RAW_XMLLITE_H_
