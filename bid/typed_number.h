#pragma once
// Numbers as bidders type them into a form and viewers store them: "1.234,50" and "1234,5"
// the German way, "1234.5" with a decimal point, or a number a script wrote.

#include <optional>
#include <string_view>

namespace varnet {

// The value of the text; nothing for a text that is empty or blank. Throws varnet::Error
// ("… ist keine Zahl") for anything else that is no number in one of the forms above.
// A comma makes the text German: dots before it group thousands. Without a comma one dot is
// the decimal point, as the form's own scripts read it; several dots group thousands.
std::optional<double> ParseTypedNumber(std::u16string_view text);

} // namespace varnet
