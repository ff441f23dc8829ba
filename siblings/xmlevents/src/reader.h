// What each back end provides: the reader of one document, and how a file is opened.
#ifndef XMLEVENTS_SRC_READER_H_
#define XMLEVENTS_SRC_READER_H_

#include <xmlevents/xmlhandler.h>

#include <cstdio>
#include <string>

#include "text_position.h"

namespace XMLEV {

class EventRun;
class Slices;

// Reads the document that `slices` yields and reports it to `run`. False when the document
// is not well-formed, cannot be read, or `run` stopped the parse; `failure` then says why
// (for a stop by `run`, the back end may leave it empty). Never throws.
bool read_document(Slices& slices, EventRun& run, ReadFailure& failure);

// Opens the file at `path` (UTF-8) for reading bytes; null when it cannot be opened.
std::FILE* open_document_file(const std::string& path);

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_READER_H_
