#pragma once

#include <curl/curl.h>

// libcurl, loaded when the first page is fetched rather than with the
// program: it brings some thirty libraries of its own (TLS, Kerberos, LDAP,
// SSH), whose loading takes longer than both page fetches from a near
// server. Loaded off the critical path, start-up does not wait for them.
class CurlLibrary
{
public:
    // Loads libcurl and sets it up for the process (curl_global_init), the
    // first time only; every thread may ask. Throws InternetError when it
    // cannot be loaded.
    static const CurlLibrary& get();

    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;

private:
    CurlLibrary() = default;
};
