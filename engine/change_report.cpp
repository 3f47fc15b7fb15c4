/*
 * Tells whether a report holds changes, and whether substitutions are the only kind; with no
 * changes both answers are no, and the listed lines play no part.
 */
#include "velmora/engine.h"

namespace velmora {

bool ChangeReport::any() const
{
    return trailing_white_space != 0 || substitutions[0] != 0 || substitutions[1] != 0 || empty_lines_removed != 0 ||
           page_lines_converted != 0 || line_ends_changed != 0 || byte_order_turned;
}

bool ChangeReport::only_substitutions() const
{
    return (substitutions[0] != 0 || substitutions[1] != 0) && trailing_white_space == 0 &&
           empty_lines_removed == 0 && page_lines_converted == 0 && line_ends_changed == 0 && !byte_order_turned;
}

}  // namespace velmora
