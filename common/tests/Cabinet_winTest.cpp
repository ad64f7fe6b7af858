/*
 * Checks CCabinet against real files in temporary folders: packing a file or a folder, unpacking
 * again, and refusing what must not be unpacked. Some cabinets are made by the class itself,
 * others are built byte by byte with CraftCabinet, so that names, sizes and checksums can be wrong
 * on purpose. RecordNames replaces the extraction handler where only the stored names matter, and
 * passes them on through the global g_recorder. The tests on damaged cabinets compare the whole
 * destination folder before and after, since a failed extraction must change nothing there.
 */
#include "common/Cabinet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testsupport/TempFolder.h"

namespace {

// 2014-12-31 23:59:58 local time: DOS times hold even seconds exactly.
const WORD kDosDate = ((2014 - 1980) << 9) | (12 << 5) | 31;
// Hours start at bit 11 and minutes at bit 5, while the low five bits count steps of two seconds,
// so 58 seconds are stored as 29.
const WORD kDosTime = (23 << 11) | (59 << 5) | (58 / 2);

// A cabinet holds local DOS time and the file system UTC, so the expected value takes the same two
// conversions.
FILETIME FixedFileTime()
{
    FILETIME local, utc;
    DosDateTimeToFileTime(kDosDate, kDosTime, &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

// Opens the file only to write its attributes. The two null arguments leave the creation and
// access times as they are.
bool SetWriteTime(const std::string& path, const FILETIME& time)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BOOL ok = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return ok != FALSE;
}

// The structure starts as zeros, so a file that cannot be queried gives no attributes and a zero
// time.
WIN32_FILE_ATTRIBUTE_DATA Attributes(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Relative paths of every file under root, sorted.
void ListFiles(const std::string& root, const std::string& prefix, std::vector<std::string>& out)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((root + "\\*").c_str(), &entry);
    // A folder that does not exist gives an empty list, not an error. Tests that expect nothing to
    // be extracted depend on this.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = entry.cFileName;
        // Following these two entries would make the recursion walk the same folder again or leave
        // the root.
        if (name == "." || name == "..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(root + "\\" + name, prefix + name + "\\", out);
        else
            out.push_back(prefix + name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

// The order in which Windows returns entries depends on the file system, so the list is sorted
// before it is compared. Only files appear in it; an empty folder leaves no trace.
std::vector<std::string> FilesUnder(const std::string& root)
{
    std::vector<std::string> files;
    ListFiles(root, "", files);
    std::sort(files.begin(), files.end());
    return files;
}

// A notification handler that only records the stored names and the destination it is given.
struct NameRecorder {
    // The callback is a plain function and has no object of its own, so its results go into one
    // global. Only one recording can run at a time.
    std::vector<std::string> names;
    std::string destination;
} g_recorder;

// The FDI macro declares the parameters: fdint is the kind of notification and pfdin its data. For
// a file to be copied, psz1 is the stored name and pv the caller's pointer, here the destination
// text.
FNFDINOTIFY(RecordNames)
{
    if (fdint == fdintCOPY_FILE) {
        g_recorder.names.push_back(pfdin->psz1);
        g_recorder.destination = static_cast<const char*>(pfdin->pv);
    }
    return 0;  // skip every file
}

// Clears the recorder, then runs a decompression that skips every file, which still counts as a
// success. The destination stays in g_recorder after the return, so a caller can check it as well.
std::vector<std::string> StoredNames(const std::string& cab, const std::string& destination)
{
    g_recorder = NameRecorder();
    CCabinet cabinet;
    EXPECT_TRUE(cabinet.Decompress(cab.c_str(), destination.c_str(), RecordNames));
    std::sort(g_recorder.names.begin(), g_recorder.names.end());
    return g_recorder.names;
}

// Low byte first, as the cabinet format wants it: 12345, or 0x3039, is written as 39 30.
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// The low half goes first, so together with Put16 all four bytes are in little-endian order.
void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

struct CraftedFile {
    std::string name;  // stored bytes
    std::string data;
    uint16_t attributes;
};

// An uncompressed one-folder cabinet laid out byte by byte: header (36 bytes), one folder
// entry (8), the file entries, then one data block. Checksums 0 mean "not computed"; the data
// block's can be given.
std::string CraftCabinet(const std::vector<CraftedFile>& files, uint32_t blockChecksum = 0)
{
    // Entries and data are put together first, because the header in front of them needs their
    // sizes.
    std::string entries, data;
    for (const CraftedFile& file : files) {
        Put32(entries, static_cast<uint32_t>(file.data.size()));
        // The file's offset in the unpacked folder, which is the size of all the data before it.
        Put32(entries, static_cast<uint32_t>(data.size()));
        Put16(entries, 0);  // folder 0
        Put16(entries, kDosDate);
        Put16(entries, kDosTime);
        Put16(entries, file.attributes);
        entries += file.name;
        // The zero ends the name, so an entry takes 16 bytes plus the name plus one.
        entries += '\0';
        data += file.data;
    }
    const uint32_t filesOffset = 36 + 8;
    // With a single file "first.txt" this is 44 + 16 + 9 + 1 = 70.
    const uint32_t dataOffset = filesOffset + static_cast<uint32_t>(entries.size());
    std::string cab = "MSCF";
    Put32(cab, 0);
    // The size of the whole cabinet; the 8 is the header of the data block.
    Put32(cab, dataOffset + 8 + static_cast<uint32_t>(data.size()));
    Put32(cab, 0);
    Put32(cab, filesOffset);
    Put32(cab, 0);
    cab += '\x03';  // format 1.3
    cab += '\x01';
    Put16(cab, 1);  // folders
    Put16(cab, static_cast<uint16_t>(files.size()));
    Put16(cab, 0);  // flags
    Put16(cab, 12345);
    Put16(cab, 0);  // cabinet index
    // The folder entry begins here with the position of its first data block.
    Put32(cab, dataOffset);
    Put16(cab, 1);  // data blocks
    Put16(cab, 0);  // no compression
    cab += entries;
    Put32(cab, blockChecksum);
    // The packed and the unpacked size are equal, since nothing is compressed. Both fields have 16
    // bits and there is one block only, so the data must stay small.
    Put16(cab, static_cast<uint16_t>(data.size()));
    Put16(cab, static_cast<uint16_t>(data.size()));
    cab += data;
    return cab;
}

TEST(Cabinet, CompressOneFileAndDecompressIntoMissingFolders)
{
    CTestFolder temp;
    std::string source = temp / "b.txt";
    ASSERT_TRUE(WriteTextFile(source, "one file\r\n"));
    ASSERT_TRUE(SetWriteTime(source, FixedFileTime()));
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY);

    CCabinet cabinet;
    // Without a cabinet name, ".cab" is added to the full source name, which gives b.txt.cab.
    ASSERT_TRUE(cabinet.Compress(source.c_str(), nullptr));
    ASSERT_TRUE(PathExists(source + ".cab"));
    // Only the file name is stored, without the folder it came from.
    EXPECT_EQ(std::vector<std::string>{"b.txt"}, StoredNames(source + ".cab", temp.Path()));

    // No final backslash, and neither level exists yet.
    std::string destination = temp / "out\\a";
    ASSERT_TRUE(cabinet.Decompress((source + ".cab").c_str(), destination.c_str()));
    std::string target = destination + "\\b.txt";
    EXPECT_EQ("one file\r\n", ReadTextFile(target));
    WIN32_FILE_ATTRIBUTE_DATA data = Attributes(target);
    EXPECT_TRUE(SameTime(FixedFileTime(), data.ftLastWriteTime));
    // A cabinet entry has a single time, so the creation time is set from it too.
    EXPECT_TRUE(SameTime(FixedFileTime(), data.ftCreationTime));
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);

    // The name part is found by characters: the second byte of "昞" is a backslash.
    std::string gbk = temp / "昞.txt";
    ASSERT_TRUE(WriteTextFile(gbk, "gbk"));
    ASSERT_TRUE(cabinet.Compress(gbk.c_str(), (temp / "gbk.cab").c_str()));
    EXPECT_EQ(std::vector<std::string>{"昞.txt"}, StoredNames(temp / "gbk.cab", temp.Path()));
}

TEST(Cabinet, CompressFolderRoundTripsTheTreeWithRelativeNames)
{
    CTestFolder temp;
    std::string root = temp / "root";
    std::string big;
    // The largest product, 199999 * 7919, is about 1.58 billion and still fits an int. An MSZIP
    // block unpacks to at most 32 KiB, so these bytes need seven of them.
    for (int i = 0; i < 200000; ++i) big += static_cast<char>((i * 7919) >> 3);
    struct {
        const char* name;
        std::string data;
    } files[] = {
        {"top.txt", "top"},
        {".hidden.txt", "a file whose name begins with a dot is kept"},
        {"x\\y.dat", std::string("\0\1\2\3", 4)},
        {"x\\deep\\z.bin", big},  // several MSZIP blocks
        {"数据\\昞.txt", "GBK name whose second byte is a backslash"},
    };
    for (const char* folder : {"", "\\x", "\\x\\deep", "\\数据", "\\.svn", "\\x\\.git"})
        CreateDirectoryA((root + folder).c_str(), nullptr);
    for (const auto& file : files) {
        ASSERT_TRUE(WriteTextFile(root + "\\" + file.name, file.data)) << file.name;
        ASSERT_TRUE(SetWriteTime(root + "\\" + file.name, FixedFileTime()));
    }
    // The .svn and .git folders are left out at any depth shown here, while .hidden.txt is packed:
    // a leading dot alone does not exclude a name.
    ASSERT_TRUE(WriteTextFile(root + "\\.svn\\entries", "skipped"));
    ASSERT_TRUE(WriteTextFile(root + "\\x\\.git\\HEAD", "skipped"));
    SetFileAttributesA((root + "\\.hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);

    CCabinet cabinet;
    // Without a name the cabinet is written beside the folder, as root.cab, and so is not part of
    // the tree being packed.
    ASSERT_TRUE(cabinet.CompressFolder(root.c_str(), nullptr));
    std::vector<std::string> expected = {".hidden.txt", "top.txt", "x\\deep\\z.bin", "x\\y.dat",
                                         "数据\\昞.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, StoredNames(root + ".cab", temp.Path()));
    // The path was given without a final backslash, and the handler receives it with one.
    EXPECT_EQ(temp.Path() + "\\", g_recorder.destination);

    // This destination already ends in a backslash, unlike the one in the test for a single file.
    std::string destination = temp / "out\\";
    ASSERT_TRUE(cabinet.Decompress((root + ".cab").c_str(), destination.c_str()));
    EXPECT_EQ(expected, FilesUnder(destination));
    for (const auto& file : files) {
        EXPECT_EQ(file.data, ReadTextFile(destination + file.name)) << file.name;
        EXPECT_TRUE(SameTime(FixedFileTime(), Attributes(destination + file.name).ftLastWriteTime));
    }
    EXPECT_TRUE(Attributes(destination + ".hidden.txt").dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

// The failure happens one level down, after other files may have been added, and has to come back
// up through the walk over the folders.
TEST(Cabinet, AFileThatCannotBeAddedInASubFolderFailsTheWholeFolder)
{
    CTestFolder temp;
    std::string root = temp / "root";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA((root + "\\sub").c_str(), nullptr);
    ASSERT_TRUE(WriteTextFile(root + "\\a.txt", "a"));
    ASSERT_TRUE(WriteTextFile(root + "\\sub\\locked.txt", "locked"));
    // Share mode 0 keeps everyone else from opening the file until this handle is closed.
    HANDLE lock = CreateFileA((root + "\\sub\\locked.txt").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);

    CCabinet cabinet;
    EXPECT_FALSE(cabinet.CompressFolder(root.c_str(), (temp / "out.cab").c_str()));
    EXPECT_FALSE(cabinet.FlushCab());  // the failed addition left no cabinet behind
    CloseHandle(lock);
}

TEST(Cabinet, RefusesBadArgumentsAndFilesThatAreNoCabinets)
{
    CTestFolder temp;
    std::string text = temp / "text.txt";
    ASSERT_TRUE(WriteTextFile(text, "no cabinet here"));
    std::string destination = temp / "out";
    // More than 300 characters, which is beyond the 260 of MAX_PATH.
    std::string longName = temp / (std::string(300, 'n') + ".cab");

    CCabinet cabinet;
    EXPECT_FALSE(cabinet.Decompress(text.c_str(), destination.c_str()));
    EXPECT_FALSE(cabinet.Decompress((temp / "missing.cab").c_str(), destination.c_str()));
    EXPECT_FALSE(cabinet.Decompress(nullptr, destination.c_str()));
    EXPECT_FALSE(cabinet.Decompress(text.c_str(), nullptr));
    EXPECT_FALSE(cabinet.Compress(nullptr, nullptr));
    EXPECT_FALSE(cabinet.CompressFolder(nullptr, nullptr));
    EXPECT_FALSE(cabinet.CreateCabinet(nullptr));
    EXPECT_FALSE(cabinet.CreateCabinet(longName.c_str()));
    // This file exists, so the call can fail only because no cabinet has been started.
    EXPECT_FALSE(cabinet.AddFile2Cab(text.c_str()));  // no cabinet started
    EXPECT_FALSE(cabinet.Compress((temp / "missing.txt").c_str(), nullptr));
    // The failed Compress before this must not leave a cabinet open that could be completed now.
    EXPECT_FALSE(cabinet.FlushCab());
    // None of the refused calls may have created the destination folder.
    EXPECT_FALSE(PathExists(destination));
}

TEST(Cabinet, ExtractsAHandMadeCabinet)
{
    CTestFolder temp;
    std::string cab = temp / "made.cab";
    ASSERT_TRUE(WriteTextFile(cab, CraftCabinet({
                                    {"first.txt", "first", 0x20},
                                    {"dir\\second.txt", "second", 0x01},  // read-only
                                    {u8"名字.txt", "UTF-8 name", 0x80},  // name flagged UTF-8
                                })));
    // A destination whose last byte is the second byte of "昞", not a backslash.
    std::string destination = temp / "out\\昞";
    CCabinet cabinet;
    ASSERT_TRUE(cabinet.Decompress(cab.c_str(), destination.c_str()));
    // The name stored as UTF-8 is expected in the program's own code page. It sorts last because
    // std::string compares bytes as unsigned values.
    EXPECT_EQ((std::vector<std::string>{"dir\\second.txt", "first.txt", "名字.txt"}),
              FilesUnder(destination));
    EXPECT_EQ("first", ReadTextFile(destination + "\\first.txt"));
    EXPECT_EQ("second", ReadTextFile(destination + "\\dir\\second.txt"));
    EXPECT_TRUE(Attributes(destination + "\\dir\\second.txt").dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Attributes(destination + "\\first.txt").dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SameTime(FixedFileTime(), Attributes(destination + "\\first.txt").ftLastWriteTime));
}

TEST(Cabinet, StoredNamesThatLeaveTheDestinationAreRefusedBeforeAnythingIsWritten)
{
    // The names climb out with "..", start at the root or at a drive, or contain parts that are
    // empty or made of dots and spaces only. Both kinds of slash are tried.
    const char* names[] = {
        "..\\zz_cab_escape.txt",
        "sub\\..\\..\\zz_cab_escape.txt",
        "../zz_cab_escape.txt",
        "\\zz_cab_escape.txt",
        "/zz_cab_escape.txt",
        "C:\\zz_cab_escape.txt",
        "C:zz_cab_escape.txt",
        "sub\\...\\zz_cab_escape.txt",
        ". .\\zz_cab_escape.txt",
        "sub\\\\zz_cab_escape.txt",
        "",
    };
    for (const char* name : names) {
        CTestFolder temp;
        std::string cab = temp / "bad.cab";
        // The harmless file comes first. If names were checked one at a time during extraction, it
        // would already be on disk when the bad one is met.
        ASSERT_TRUE(WriteTextFile(cab, CraftCabinet({{"first.txt", "first", 0x20},
                                                  {name, "escaped", 0x20}})));
        // With two levels, a name that climbs one step above "inner" lands in "out", where the
        // listing below would find it.
        std::string destination = temp / "out\\inner";
        CCabinet cabinet;
        EXPECT_FALSE(cabinet.Decompress(cab.c_str(), destination.c_str())) << name;
        EXPECT_TRUE(FilesUnder(temp / "out").empty()) << name;
        EXPECT_FALSE(PathExists(temp / "zz_cab_escape.txt")) << name;
        // A leading slash means the root of the current drive, which need not be C:, so both
        // places are looked at.
        EXPECT_FALSE(PathExists("\\zz_cab_escape.txt")) << name;
        EXPECT_FALSE(PathExists("C:\\zz_cab_escape.txt")) << name;
    }
}

// The cabinet checksum over bytes, XORing little-endian words, a tail of fewer than four
// bytes taken first byte highest.
uint32_t CabinetChecksum(const std::string& bytes, uint32_t seed)
{
    // The seed lets one call continue from the result of another, which BlockChecksum uses to join
    // two ranges.
    uint32_t value = seed;
    size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        value ^= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) |
                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 16 |
                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24;
    }
    // For a rest of two bytes, 61 and 62, this gives 0x6162, whereas the full words above take
    // their first byte as the lowest.
    uint32_t tail = 0;
    for (; i < bytes.size(); ++i) tail = (tail << 8) | static_cast<unsigned char>(bytes[i]);
    return value ^ tail;
}

// The checksum the single data block of a crafted cabinet of these files must carry.
uint32_t BlockChecksum(const std::vector<CraftedFile>& files)
{
    std::string data;
    for (const CraftedFile& file : files) data += file.data;
    std::string sizes;
    Put16(sizes, static_cast<uint16_t>(data.size()));
    Put16(sizes, static_cast<uint16_t>(data.size()));
    // The checksum covers the data first and then the two size fields, which form exactly one word
    // of four bytes.
    return CabinetChecksum(sizes, CabinetChecksum(data, 0));
}

// The total size stands at offset 8, behind the four letters of the signature and four zero bytes.
void SetCabinetSize(std::string& cab, size_t size)
{
    std::string field;
    Put32(field, static_cast<uint32_t>(size));
    cab.replace(8, 4, field);
}

// An extraction either puts every file of the cabinet in place or changes nothing: each old
// file stays byte for byte, and nothing of the new ones is left beside them.
TEST(Cabinet, AFailedExtractionLeavesEveryOldFileAsItWas)
{
    const std::vector<CraftedFile> files = {
        {"first.txt", "the new first file", 0x20},
        {"dir\\second.txt", "the new second file", 0x20},
    };
    // A real checksum is needed here, since 0 would switch the comparison off and changed data
    // could pass.
    const uint32_t good = BlockChecksum(files);
    const std::string whole = CraftCabinet(files, good);
    std::string cutKnowingIt = whole.substr(0, whole.size() - 5);  // the header says so too
    SetCabinetSize(cutKnowingIt, cutKnowingIt.size());
    std::vector<CraftedFile> blocked = files;
    // The data and checksum of this cabinet are right, so the failure comes only when files are
    // put in place, where the other two targets could already have been replaced.
    blocked.push_back({"blocked", "x", 0x20});  // a folder of that name is in the way
    // The second file's entry (after the header, the folder and the first entry of 16 bytes and
    // its name) says 40 bytes more than the data holds.
    std::string sizeBeyondData = whole;
    // 36 + 8 + 16 + 9 + 1 = 70. The size is the first field of an entry, so it can be overwritten
    // right at this position.
    const size_t secondEntry = 36 + 8 + 16 + files[0].name.size() + 1;
    std::string size;
    Put32(size, static_cast<uint32_t>(files[1].data.size() + 40));
    sizeBeyondData.replace(secondEntry, 4, size);
    const struct {
        const char* label;
        std::string cab;
    } rows[] = {
        {"cut short", whole.substr(0, whole.size() - 5)},
        {"cut in its data, the header cut with it", cutKnowingIt},
        {"a data block whose checksum does not match", CraftCabinet(files, good ^ 0x00010000)},
        {"a file's size past the data", sizeBeyondData},
        {"a target that cannot be replaced", CraftCabinet(blocked, BlockChecksum(blocked))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        CTestFolder temp;
        const std::string out = temp / "out";
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((out + "\\dir").c_str(), nullptr));
        // This folder exists in every row but blocks only the last one. It holds no files, so
        // FilesUnder does not list it.
        ASSERT_TRUE(CreateDirectoryA((out + "\\blocked").c_str(), nullptr));
        ASSERT_TRUE(WriteTextFile(out + "\\first.txt", "old first"));
        ASSERT_TRUE(WriteTextFile(out + "\\dir\\second.txt", "old second"));
        // The attribute must outlast the failed extraction, and it must not stop the good one
        // further down from replacing the file.
        SetFileAttributesA((out + "\\first.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        ASSERT_TRUE(WriteTextFile(temp / "update.cab", row.cab));
        CCabinet cabinet;
        EXPECT_FALSE(cabinet.Decompress((temp / "update.cab").c_str(), out.c_str()));
        EXPECT_EQ((std::vector<std::string>{"dir\\second.txt", "first.txt"}), FilesUnder(out));
        EXPECT_EQ("old first", ReadTextFile(out + "\\first.txt"));
        EXPECT_EQ("old second", ReadTextFile(out + "\\dir\\second.txt"));
        EXPECT_TRUE(Attributes(out + "\\first.txt").dwFileAttributes & FILE_ATTRIBUTE_READONLY);

        // The whole cabinet replaces both, the read-only one too, and leaves nothing else.
        ASSERT_TRUE(WriteTextFile(temp / "update.cab", whole));
        // Uses the same object and folder as the failed attempt, so leftovers of that attempt
        // would show up here.
        ASSERT_TRUE(cabinet.Decompress((temp / "update.cab").c_str(), out.c_str()));
        EXPECT_EQ((std::vector<std::string>{"dir\\second.txt", "first.txt"}), FilesUnder(out));
        EXPECT_EQ("the new first file", ReadTextFile(out + "\\first.txt"));
        EXPECT_EQ("the new second file", ReadTextFile(out + "\\dir\\second.txt"));
        // The attributes come from the cabinet, not from the file that was replaced.
        EXPECT_FALSE(Attributes(out + "\\first.txt").dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    }
}

// Every cut of a cabinet, its header's size left as it was or cut with it, fails and leaves
// the old file as it was, with nothing beside it.
TEST(Cabinet, EveryCutOfACabinetChangesNothing)
{
    const std::vector<CraftedFile> files = {{"a.txt", "new a", 0x20}, {"b.txt", "new b", 0x20}};
    const std::string whole = CraftCabinet(files, BlockChecksum(files));
    CTestFolder temp;
    const std::string out = temp / "out";
    ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
    ASSERT_TRUE(WriteTextFile(out + "\\a.txt", "old a"));
    // The two entries take 22 bytes each, so the cabinet has 44 + 44 + 8 + 10 = 106 bytes. Lengths
    // 0 to 105 are tried, from an empty file to one that lacks only its last byte.
    for (size_t length = 0; length < whole.size(); ++length) {
        for (bool headerCut : {false, true}) {
            std::string cab = whole.substr(0, length);
            // The size field covers bytes 8 to 11, so it can be rewritten only when at least 12
            // bytes are left.
            if (headerCut && length >= 12) SetCabinetSize(cab, length);
            ASSERT_TRUE(WriteTextFile(temp / "cut.cab", cab));
            CCabinet cabinet;
            EXPECT_FALSE(cabinet.Decompress((temp / "cut.cab").c_str(), out.c_str())) << length << " " << headerCut;
            // All the cuts share one folder, so a file left behind is reported at the length that
            // caused it.
            EXPECT_EQ(std::vector<std::string>{"a.txt"}, FilesUnder(out)) << length << " " << headerCut;
            EXPECT_EQ("old a", ReadTextFile(out + "\\a.txt")) << length << " " << headerCut;
        }
    }
}

TEST(Cabinet, ConcurrentExtractionsKeepTheirOwnDestinations)
{
    CTestFolder temp;
    const int kWorkers = 4;
    // The worker's number is part of each file name, so a file that ends up in another worker's
    // folder can be recognised.
    for (int i = 0; i < kWorkers; ++i) {
        std::vector<CraftedFile> files;
        for (int f = 0; f < 20; ++f)
            files.push_back({"w" + std::to_string(i) + "_" + std::to_string(f) + ".txt", "data", 0x20});
        ASSERT_TRUE(WriteTextFile(temp / ("w" + std::to_string(i) + ".cab"), CraftCabinet(files)));
    }
    // Each thread changes only its own element, and the vector is not resized while they run, so
    // no lock is needed.
    std::vector<int> results(kWorkers, 0);
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        // The index is copied because the loop goes on changing it. The rest is used by reference
        // and lives until the threads are joined.
        workers.emplace_back([&, i] {
            // From the second round on, the files already exist and are replaced.
            for (int round = 0; round < 5; ++round) {
                CCabinet cabinet;
                std::string cab = temp / ("w" + std::to_string(i) + ".cab");
                std::string destination = temp / ("out" + std::to_string(i));
                results[i] += cabinet.Decompress(cab.c_str(), destination.c_str()) ? 1 : 0;
            }
        });
    }
    // Results and folders may be read only after every worker has finished.
    for (std::thread& worker : workers) worker.join();
    for (int i = 0; i < kWorkers; ++i) {
        EXPECT_EQ(5, results[i]);
        std::vector<std::string> files = FilesUnder(temp / ("out" + std::to_string(i)));
        // Still 20 after five rounds, so replacing the files left no extra ones behind.
        EXPECT_EQ(20u, files.size()) << i;
        for (const std::string& file : files)
            EXPECT_EQ(0u, file.find("w" + std::to_string(i) + "_")) << file;
    }
}

}  // namespace
