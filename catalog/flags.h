// What the flags of a nodelist entry say, in words: the meaning of each
// flag of FTS-5001 (operating conditions, modem and ISDN protocols, error
// correction, file requests, gateways, mail periods, online times, the
// internet and the user flags), and the ways in over the internet that the
// flags give, with host and port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orblex {

// The meaning of one flag as it stands in the line ("CM", "V34", "IBN:host",
// "Tyz", "#02"). userFlag: the flag follows a "U" field, where the user
// flags of the standard live (ENC, NEC, ...). Empty for a flag the
// standard does not know.
std::string FlagMeaning(std::string_view flag, bool userFlag);

// The online time of a T flag ("Txy": x the hour it comes online, y the
// hour it goes off, A = 00:00, a = 00:30 ... X = 23:00, x = 23:30) as
// "online 18:00 to 06:30 UTC"; empty when the flag is no T flag.
std::string OnlineHours(std::string_view flag);

// One way in over the internet.
struct InternetWay {
    std::string Protocol;   // "binkp", "telnet", "FTP", "e-mail (MIME)" ...
    std::string Flag;       // the flag that gives it, as written
    std::string Host;       // host name or address; for e-mail the address
    std::uint16_t Port = 0; // 0 for e-mail, which has no port
    // Where the host came from: the flag itself, INA, the system name, or
    // nowhere (Host empty).
    enum class Source : std::uint8_t { Flag, Ina, SystemName, IemFlag, None } HostSource = Source::None;
};

// The ways in that the flags give, in the order of the flags. A flag's own
// value names its host and port ("IBN:host:24555", "IBN:24555" is a port
// only); without a host the INA flag's, failing that the system name when
// it is a host name or an IP address (as the standard allows for nodes
// that give no INA). Default ports: binkp 24554, EMSI over TCP 60179,
// telnet 23, VModem 3141, FTP 21.
std::vector<InternetWay> InternetWays(const std::vector<std::string_view>& flags, std::string_view systemName);

// Whether a text reads as a host name ("fido.example.org") or an IPv4
// address: letters, digits, "-" and "." with at least one inner dot.
bool LooksLikeHost(std::string_view text);

// Calls each(flag) for the flags of a line's flags text ("CM,XA,IBN:host":
// the texts between its commas, and the one after the last), in order,
// until a call returns true; true when one did. The commas are found
// sixteen bytes at a time, for a pass over many lines.
template <typename Each>
bool AnyFlag(std::string_view flags, Each&& each) {
    const char* data = flags.data();
    const std::size_t size = flags.size();
    std::size_t from = 0, i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        for (auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma))); m != 0; m &= m - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(m));
            if (each(flags.substr(from, at - from))) return true;
            from = at + 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] != ',') continue;
        if (each(flags.substr(from, i - from))) return true;
        from = i + 1;
    }
    return each(flags.substr(from));
}

// Flags that need a second look: "U" (user flags follow), and a flag such
// as "UENC", where old lists joined the U to the first user flag.
bool IsUserFlagMark(std::string_view flag);

}  // namespace orblex
