// The loader records of the modules the hall loads: the sibling modules (user information,
// server tree, room views, downloads) and the data engine.
#pragma once

#include "dataengine/QuillarestEngine.h"
#include "modules/Ebbrathine.h"
#include "modules/Halvedorn.h"
#include "modules/Ploverstane.h"
#include "modules/Quorradine.h"
#include "toolkit/TempldateHelper.h"

// Each helper ties one interface type to the CTempldateHelper template and passes its base four
// constants of the same family: the IID, VER, MODULE and CREATOR values. The derived classes add
// no state or methods, so what a helper does comes wholly from the template. The template argument
// and the IID constant must name the same interface, because nothing in the language ties the id
// to the type.
class CHalvedornHelper : public CTempldateHelper<IHalvedorn> {
public:
    CHalvedornHelper() : CTempldateHelper<IHalvedorn>(IID_IHalvedorn, VER_IHalvedorn, HALVEDORN_MODULE, HALVEDORN_CREATOR) {}
};
class CQuorradineHelper : public CTempldateHelper<IQuorradine> {
public:
    CQuorradineHelper()
        : CTempldateHelper<IQuorradine>(IID_IQuorradine, VER_IQuorradine, QUORRADINE_MODULE, QUORRADINE_CREATOR)
    {
    }
};
class CPloverstaneHelper : public CTempldateHelper<IPloverstane> {
public:
    CPloverstaneHelper()
        : CTempldateHelper<IPloverstane>(IID_IPloverstane, VER_IPloverstane, PLOVERSTANE_MODULE, PLOVERSTANE_CREATOR)
    {
    }
};
class CQuillarestEngineHelper : public CTempldateHelper<IQuillarestEngine> {
public:
    // The engine's module and creator constants begin with QUILLAREST alone, while its interface
    // constants carry the longer QuillarestEngine.
    CQuillarestEngineHelper()
        : CTempldateHelper<IQuillarestEngine>(IID_IQuillarestEngine, VER_IQuillarestEngine, QUILLAREST_MODULE,
                                              QUILLAREST_CREATOR)
    {
    }
};
class CEbbrathineHelper : public CTempldateHelper<IEbbrathine> {
public:
    CEbbrathineHelper()
        : CTempldateHelper<IEbbrathine>(IID_IEbbrathine, VER_IEbbrathine, EBBRATHINE_MODULE, EBBRATHINE_CREATOR)
    {
    }
};
