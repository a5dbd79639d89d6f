#pragma once
// The system's general error: a German message meant for the user, carried as UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnet {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    explicit Error(std::u16string_view message);
};

} // namespace varnet
