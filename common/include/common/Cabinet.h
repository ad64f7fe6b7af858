// CCabinet: packs files and folder trees into cabinet files and unpacks them, over the
// Cabinet library's FCI and FDI. Windows only. Paths are GBK (the ANSI code page).
#pragma once

#include "common/Api.h"
#include "platform/Types.h"

#include <fci.h>
#include <fdi.h>

class PELLUCINOR_API CCabinet {
public:
    CCabinet();
    // Abandons a cabinet still being built (its temporary files go).
    virtual ~CCabinet();
    CCabinet(const CCabinet&) = delete;
    CCabinet& operator=(const CCabinet&) = delete;

    // Starts a new cabinet at path (MSZIP, set id 12345); FALSE for a null or too long path.
    // A cabinet still being built is abandoned first.
    BOOL CreateCabinet(const char* path);
    // Adds the file under its file-name part with its time and attributes; on failure the
    // cabinet is abandoned and a new CreateCabinet is needed.
    BOOL AddFile2Cab(const char* path);
    // Writes the cabinet and ends it; FALSE when writing fails (it is abandoned too).
    BOOL FlushCab();

    // Packs one file into cab, or into file + ".cab" when cab is null.
    BOOL Compress(const char* file, const char* cab);
    // Packs the tree under folder into cab, or folder + ".cab", with names relative to folder
    // (backslashes between levels); sub-folders whose name begins with "." are skipped. FALSE
    // when any file of the tree could not be added.
    BOOL CompressFolder(const char* folder, const char* cab);

    // Extracts every file of cab under destFolder (created with its parents when missing);
    // destFolder is not modified. Stored names that are absolute, carry a drive or a ".."
    // level are refused before anything is written, and the extraction fails. A cabinet
    // shorter than its header says is refused. The built-in handler writes each file beside
    // its target and puts them all in place only when every one is whole (its stored size,
    // the data's checksums passed): on failure every old file is as it was. notify replaces
    // the built-in handler; it gets the destination (with a final backslash) as pfdin->pv.
    BOOL Decompress(const char* cab, const char* destFolder, PFNFDINOTIFY notify = nullptr);

protected:
    // Adds every file under folder with its full path less its first prefixLength characters
    // as the stored name; FALSE as soon as one addition fails (the cabinet is then abandoned).
    BOOL FindCompressFolderFile(const char* folder, int prefixLength);

private:
    BOOL AddFileAs(const char* path, const char* storedName);
    void DestroyContext();

    HFCI m_hfci;
    // FCI keeps using both for the whole life of the context: it writes its error details
    // into the one and may write the cabinet parameters back into the other.
    ERF m_erf;
    CCAB m_ccab;
};
