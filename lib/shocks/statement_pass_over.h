// How a run that goes on past errors reads a statement: the reading is handed to it, and it
// tells whether the reading failed and was passed over (a closure analysis whose closure
// failed passes over the shock and subtotal statements that this closure makes unusable).
#pragma once

#include <functional>

using statement_pass_over = std::function<bool(const std::function<void()>& read)>;
