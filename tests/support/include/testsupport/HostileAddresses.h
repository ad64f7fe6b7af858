// One table of hostile web addresses, for the address rule of the shell (common/webaddress) and
// for every library that opens addresses with it: what the shell is given for each text. Header
// only; the bytes are written as escapes so that the table is the same in every build.
//   HostileAddress, kHostileAddresses
#pragma once

struct HostileAddress {
    const char* label;
    const char* text;    // as a server, a page, a setting or a record gives it
    const char* opened;  // what the shell is given for it; null: nothing is opened
    // What OK on a message box opens when its text ends in "#" and this text (the box takes the
    // last run of address characters after "http://" first, then the rule); null: nothing.
    const char* inMessage;
};

inline constexpr HostileAddress kHostileAddresses[] = {
    // The acceptance page that reached the shell whole and started the browser with a command.
    {"a command after a quote in the host", "http://x\" & calc.exe & \" ms-settings: shell:startup", nullptr,
     "http://x"},
    {"a quote in the path", "http://a.example/p\"q", "http://a.example/p%22q", "http://a.example/p"},
    {"blanks and a command in the query", "http://a.example/s?q=1 & calc.exe", "http://a.example/s?q=1%20&%20calc.exe",
     "http://a.example/s?q=1"},
    {"quotes in a query after the host", "http://a.example?x=\"y\"", "http://a.example?x=%22y%22",
     "http://a.example?x="},
    {"line breaks and a tab", "http://a.example/x\r\ny\t", "http://a.example/x%0D%0Ay%09", "http://a.example/x"},
    {"bytes no URL holds", "http://a.example/<b>^`|{}\\", "http://a.example/%3Cb%3E%5E%60%7C%7B%7D%5C",
     "http://a.example/"},
    {"DEL and a control byte", "http://a.example/\x7F\x01", "http://a.example/%7F%01", "http://a.example/"},
    // "游戏" and "名" in GBK, the second bytes above 0x7F as well.
    {"GBK text in the path and the query", "http://a.example/\xD3\xCE\xCF\xB7?n=\xC3\xFB",
     "http://a.example/%D3%CE%CF%B7?n=%C3%FB", "http://a.example/"},
    {"a percent sign without two hexadecimal digits", "http://a.example/%41%zz%", "http://a.example/%41%25zz%25",
     "http://a.example/%41%25zz%25"},
    {"a port past 65535", "http://a.example:99999/", nullptr, nullptr},
    {"an empty port", "http://a.example:/x", nullptr, nullptr},
    {"a port that is not a number", "http://a.example:80x/", nullptr, nullptr},
    {"no host", "http:///etc/passwd", nullptr, nullptr},
    {"a port without a host", "http://:80/", nullptr, nullptr},
    {"credentials before the host", "http://user@evil.example/", nullptr, "http://user"},
    {"a backslash in the host", "http://a.example\\@evil.example/", nullptr, "http://a.example"},
    {"a GBK host", "http://\xD3\xCE.example/", nullptr, nullptr},
    // Not written "#http://": the box shows it as a link instead, and OK opens nothing.
    {"a blank before the scheme", " http://a.example/", nullptr, nullptr},
    {"a file", "file:///c:/windows/notepad.exe", nullptr, nullptr},
    {"a script", "javascript:alert(1)", nullptr, nullptr},
    {"a settings page", "ms-settings:", nullptr, nullptr},
    {"a shell folder", "shell:startup", nullptr, nullptr},
    {"one slash", "http:/a.example/", nullptr, nullptr},
    {"a scheme that only starts like http", "httpx://a.example/", nullptr, nullptr},
    {"a control byte in the scheme", "http\x1A//a.example/", nullptr, nullptr},
    {"nothing", "", nullptr, nullptr},
    {"a clean address stays as it is", "http://a.example:8080/p/q.php?x=1&y=2#top",
     "http://a.example:8080/p/q.php?x=1&y=2#top", "http://a.example:8080/p/q.php?x=1&y=2#top"},
    {"apostrophes and brackets stand", "http://a.example/it's(1);x=[2]", "http://a.example/it's(1);x=[2]",
     "http://a.example/it"},
    // Message texts find "http://" only.
    {"the scheme in capitals", "HtTpS://A.example/Path", "https://A.example/Path", nullptr},
    {"a host alone", "https://a.example", "https://a.example", nullptr},
    {"an IPv6 host", "http://[::1]:8080/x", "http://[::1]:8080/x", nullptr},
};
