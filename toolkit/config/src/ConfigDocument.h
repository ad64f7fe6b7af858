// Reading one configuration file (App.config, Skin.xml) into a document, and saying so in the
// log when a file that is there cannot be used: which file, why, and that the defaults are used.
//   LoadConfigDocument
#pragma once

#include <memory>

#include "common/XML.h"
#include "platform/CString.h"

// The document of the file at path (header: its XML declaration is required), or null. A
// missing file is the ordinary case of the defaults and is not logged; a file that is there
// but cannot be read, is too large or is not a well-formed document is logged once a run as a
// warning, whichever modules read it, and again only after it has been read well in between.
std::unique_ptr<CXMLElement> LoadConfigDocument(const CString& path, BOOL header);
