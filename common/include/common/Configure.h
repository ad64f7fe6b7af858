// CConfigure: base of configuration classes that keep their settings as attributes of XML
// elements, with typed reading and writing and optional coding of text values.
#pragma once

#include "common/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CXMLElement;

class PELLUCINOR_API CConfigure {
public:
    virtual ~CConfigure();

    // The start-up sequence: the derived class prepares itself, then loads "App.config".
    virtual void Apply();

protected:
    CConfigure() = default;

    // The derived class prepares itself; Apply calls it before loading the file.
    virtual void OnApply() = 0;
    // Loads the configuration file of that name.
    virtual void LoadFile(const char* fileName) = 0;
    // Writes the settings back to the file of that name; the base never calls it.
    virtual BOOL SaveFile(const char* fileName) = 0;

    // The attribute's value (decoded with the XOR codec when decode is set; a code text that
    // does not decode gives an empty text), or deflt when element or attribute is missing.
    virtual CString GetValue(CXMLElement* element, const char* name, const char* deflt, BOOL decode);
    // The attribute read as a number ("%lf", "%i": decimal, 0x hexadecimal, 0 octal), or deflt
    // when it is missing or holds no number.
    virtual double GetValue(CXMLElement* element, const char* name, double deflt);
    virtual int GetValue(CXMLElement* element, const char* name, int deflt);

    // Creates or overwrites the attribute (element must not be null). With encode set the
    // value is stored as its XOR code text; a value too long to code is not stored.
    virtual void SetValue(CXMLElement* element, const char* name, const char* value, BOOL encode);
    // Numbers are stored as "%e" and "%i" texts, not coded.
    virtual void SetValue(CXMLElement* element, const char* name, double value);
    virtual void SetValue(CXMLElement* element, const char* name, int value);
};
