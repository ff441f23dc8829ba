// The Windows back end: the system's XmlLite, loaded at run time from the system folder,
// reading the text that the guard passes on.
#include <windows.h>
#include <xmllite.h>

#include <memory>
#include <new>
#include <string>

#include "../event_run.h"
#include "../reader.h"
#include "../slices.h"
#include "guarded_stream.h"
#include "xmllite_errors.h"

namespace XMLEV {
namespace {

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// XmlLite from the system folder only (never a copy beside the program), loaded once and
// kept for the life of the process.
CreateXmlReaderFunction create_xml_reader() {
  static const CreateXmlReaderFunction create = [] {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 16) return CreateXmlReaderFunction{};
    const std::wstring path = std::wstring(folder, length) + L"\\xmllite.dll";
    const HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) return CreateXmlReaderFunction{};
    return reinterpret_cast<CreateXmlReaderFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
  }();
  return create;
}

struct ReaderReleaser {
  void operator()(IXmlReader* reader) const { reader->Release(); }
};

// Appends UTF-16 `text` to `out` as UTF-8. The guard let only characters through, so a
// surrogate always has its other half; a lone one still becomes U+FFFD.
void append_utf8(std::string& out, const WCHAR* text, UINT length) {
  // ASCII, by far the most of it, straight into the string.
  UINT i = 0;
  const std::size_t old = out.size();
  out.resize(old + length);
  char* to = out.data() + old;
  for (; i < length && text[i] < 0x80; ++i) to[i] = static_cast<char>(text[i]);
  out.resize(old + i);
  for (; i < length; ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else {
      if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      }
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Hands the value of the current text node to the run in pieces, so that a huge text is
// never held twice as UTF-8.
bool pass_text(IXmlReader& reader, EventRun& run, std::string& buffer) {
  const WCHAR* value = nullptr;
  UINT length = 0;
  if (FAILED(reader.GetValue(&value, &length))) return true;
  constexpr UINT kPiece = 16 * 1024;
  for (UINT at = 0; at < length;) {
    UINT n = length - at < kPiece ? length - at : kPiece;
    if (at + n < length && value[at + n - 1] >= 0xD800 && value[at + n - 1] < 0xDC00) --n;
    buffer.clear();
    append_utf8(buffer, value + at, n);
    if (!run.text(buffer.data(), buffer.size())) return false;
    at += n;
  }
  return true;
}

TextPosition where(IXmlReader& reader) {
  UINT line = 0, column = 0;
  reader.GetLineNumber(&line);
  reader.GetLinePosition(&column);
  return TextPosition{static_cast<int>(line), static_cast<int>(column)};
}

}  // namespace

bool read_document(Slices& slices, EventRun& run, ReadFailure& failure) {
  try {
    const CreateXmlReaderFunction create = create_xml_reader();
    if (create == nullptr) {
      failure.message = "the system's XML reader (xmllite.dll) cannot be loaded";
      return false;
    }
    GuardedStream stream(slices);
    IXmlReader* made = nullptr;
    if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&made), nullptr))) {
      failure.message = "the system's XML reader cannot be created";
      return false;
    }
    const std::unique_ptr<IXmlReader, ReaderReleaser> reader(made);  // released before the stream
    // The guard has taken the document type declaration out, so XmlLite never sees one;
    // nesting is bounded by the document only, as with expat.
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader->SetProperty(XmlReaderProperty_MaxElementDepth, 0);
    if (FAILED(reader->SetInput(static_cast<IStream*>(&stream)))) {
      failure.message = "the system's XML reader cannot take the document";
      return false;
    }
    std::string name;
    std::string text;
    for (;;) {
      XmlNodeType type = XmlNodeType_None;
      const HRESULT result = reader->Read(&type);
      if (result != S_OK && stream.reached()) {
        failure = stream.failure();
        return false;
      }
      if (result == S_FALSE) break;
      if (FAILED(result)) {
        // The guard's fault comes first: XmlLite may stumble on the text around it.
        failure = stream.refused() ? stream.failure()
                                   : ReadFailure{xmllite_error_text(result), where(*reader)};
        return false;
      }
      bool go_on = true;
      switch (type) {
        case XmlNodeType_Element: {
          const WCHAR* qualified = nullptr;
          UINT length = 0;
          reader->GetQualifiedName(&qualified, &length);
          name.clear();
          append_utf8(name, qualified, length);
          const bool empty = reader->IsEmptyElement();
          go_on = run.start(name.c_str()) && (!empty || run.end());
          break;
        }
        case XmlNodeType_EndElement:
          go_on = run.end();
          break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
        case XmlNodeType_Whitespace:
          if (run.collecting()) go_on = pass_text(*reader, run, text);
          break;
        default:
          break;
      }
      if (!go_on) return false;
      // A node read up to the fault still counts; nothing after it does.
      if (stream.reached()) {
        failure = stream.failure();
        return false;
      }
    }
    if (!stream.served_whole()) {
      // XmlLite stopped before the end of a document the guard found well-formed.
      failure = stream.refused()
                    ? stream.failure()
                    : ReadFailure{"not well-formed (XmlLite stopped early)", where(*reader)};
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    failure = ReadFailure{"out of memory", {}};
    return false;
  }
}

}  // namespace XMLEV
