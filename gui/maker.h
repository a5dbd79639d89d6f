#pragma once
// The maker's name and contact values shown in the window's header and footer.
// The contact values are placeholders on reserved, non-existent domains and numbers.

namespace varnet::maker {

inline constexpr char16_t Name[] = u"Brisoll";
inline constexpr char16_t Street[] = u"Musterstraße 1";
inline constexpr char16_t PostalTown[] = u"00000 Musterstadt";
inline constexpr char16_t Phone[] = u"+49 (0) 000 000000-0";
inline constexpr char16_t Email[] = u"info@brisoll.invalid";
inline constexpr char16_t Web[] = u"www.brisoll.invalid";
inline constexpr char16_t WebLink[] = u"https://www.brisoll.invalid/";

} // namespace varnet::maker
