// The interface version rule and the body of creator functions.
#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/Component.h"

namespace {

// Each version is compared byte by byte. For 0x08010200 against 0x08010100 family 08 and major 01
// agree, but minor 02 exceeds 01, so it is refused. In the row with minor FF a signed comparison
// would see -1 and wrongly accept it.
TEST(VersionRule, Table)
{
    struct Row {
        DWORD requested;
        DWORD own;
        bool compatible;
    } rows[] = {
        {0x08010100, 0x08010100, true},   // the same version
        {0x08010000, 0x08010100, true},   // an older minor is served
        {0x080101FF, 0x08010100, true},   // the low byte is never compared
        {0x08010100, 0x080101FF, true},
        {0x08010200, 0x08010100, false},  // a newer minor is not
        {0x08020100, 0x08010100, false},  // another major fails even with the same id
        {0x07010100, 0x08010100, false},  // another family
        {0x08030100, 0x08010100, false},  // the download service asks 8.3.1 of an 8.1 module
        {0x08030100, 0x08030100, true},
        {0x0801FF00, 0x08010100, false},  // minor bytes compare unsigned
        {0x08018000, 0x0801FF00, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.compatible, IsVersionCompatible(row.requested, row.own))
            << std::hex << row.requested << " against " << row.own;
    }
    // Checked at compile time: 8, 1, 1 and the default low byte 0 shift together to 0x08010100.
    static_assert(MakeInterfaceVersion(8, 1, 1) == INTERFACE_VERSION, "8.1.1.0");
    static_assert(MakeInterfaceVersion(8, 3, 1) == INTERFACE_VERSION_DOWNLOAD, "8.3.1.0");
}

const GUID kOther = {0x9c9f3f25, 0x72fb, 0x4f30, {0x9a, 0x64, 0xed, 0xe7, 0x45, 0x7c, 0x53, 0x98}};

// Offers IUnknownEx alone. Release does nothing because the object is the static one of
// GetSingleComponent, which no caller may destroy.
class CSample : public IUnknownEx {
public:
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        return QueryComponentInterface<IUnknownEx>(this, riid, version, IID_IUnknownEx,
                                                   INTERFACE_VERSION);
    }
};

// Throws while GetSingleComponent builds its static object, so the exception starts inside
// getObject, before there is anything to query.
struct CThrowingConstruction : CSample {
    CThrowingConstruction() { throw std::runtime_error("no"); }
};

int g_deleted = 0;
// Thrown by pointer, so it lives until the catcher calls Delete; the destructor count shows
// whether that happened.
struct CCountedException : CUserException {
    ~CCountedException() override { ++g_deleted; }
};

CSample* NoObject() { return nullptr; }
CSample* ThrowsText() { throw "坏了"; }
CSample* ThrowsFrameworkException() { throw new CCountedException; }

TEST(CreatorFunction, AnswersOnlyKnownIdsAndVersions)
{
    CSample* single = GetSingleComponent<CSample>();
    EXPECT_EQ(single, GetSingleComponent<CSample>());
    // The creator returns a void pointer made from an IUnknownEx pointer, so the expected address
    // is taken through the same cast.
    EXPECT_EQ(static_cast<IUnknownEx*>(single),
              CreateComponentInstance(GetSingleComponent<CSample>, IID_IUnknownEx, INTERFACE_VERSION));
    EXPECT_EQ(nullptr, CreateComponentInstance(GetSingleComponent<CSample>, kOther, INTERFACE_VERSION));
    // The id is known here; the major byte 02 alone causes the null.
    EXPECT_EQ(nullptr, CreateComponentInstance(GetSingleComponent<CSample>, IID_IUnknownEx, 0x08020100));
}

// CreateComponentInstance is noexcept, so an exception that got past its handlers would end the
// whole test program, not just fail one expectation.
TEST(CreatorFunction, NothingThrownEscapes)
{
    EXPECT_EQ(nullptr, CreateComponentInstance(NoObject, IID_IUnknownEx, INTERFACE_VERSION));
    EXPECT_EQ(nullptr, CreateComponentInstance(ThrowsText, IID_IUnknownEx, INTERFACE_VERSION));
    EXPECT_EQ(nullptr, CreateComponentInstance(GetSingleComponent<CThrowingConstruction>,
                                               IID_IUnknownEx, INTERFACE_VERSION));
    g_deleted = 0;
    EXPECT_EQ(nullptr, CreateComponentInstance(ThrowsFrameworkException, IID_IUnknownEx,
                                               INTERFACE_VERSION));
    EXPECT_EQ(1, g_deleted) << "a framework exception caught at the edge is freed once";
}

}  // namespace
