// The raw side of the Windows XML benchmarks: XmlLite alone, an empty loop over the reader on
// the same bytes, with the reader loaded from the system folder as the library loads it.
#ifndef BENCH_XML_XMLLITE_RAW_XMLLITE_H_
#define BENCH_XML_XMLLITE_RAW_XMLLITE_H_

#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <string>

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

}  // namespace bench_xml

#endif  // BENCH_XML_XMLLITE_RAW_XMLLITE_H_
