# The Windows back end. The guard (encoding front, markup guard, document type reader) is
# portable C++, so its own suite runs on every system; the rest is XmlLite.
set(xmlevents_guard_sources
  ${CMAKE_CURRENT_LIST_DIR}/encoding_front.cc
  ${CMAKE_CURRENT_LIST_DIR}/markup_guard.cc
  ${CMAKE_CURRENT_LIST_DIR}/markup_guard_declarations.cc
  ${CMAKE_CURRENT_LIST_DIR}/markup_guard_references.cc
  ${CMAKE_CURRENT_LIST_DIR}/doctype.cc
  ${CMAKE_CURRENT_LIST_DIR}/doctype_end.cc)
set(xmlevents_win_sources
  ${xmlevents_guard_sources}
  ${CMAKE_CURRENT_LIST_DIR}/guarded_stream.cc
  ${CMAKE_CURRENT_LIST_DIR}/xmllite_errors.cc
  ${CMAKE_CURRENT_LIST_DIR}/xmllite_reader.cc
  ${CMAKE_CURRENT_LIST_DIR}/open_file.cc)
