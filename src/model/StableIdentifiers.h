#pragma once

#include "model/BrowserTarget.h"
#include "model/RoutingRule.h"

#include <QList>

// Gives every target or rule whose id is empty, or repeats an earlier one, an id of its own; the
// first holder of an id keeps it. A given id is a name-based UUID of the record's place in its
// list and its content, never one that another record of the list holds: the same file therefore
// always reads to the same configuration, and nothing has to be written back to keep the ids of a
// hand-written file stable.
void makeIdentifiersUnique(QList<BrowserTarget> &targets);
void makeIdentifiersUnique(QList<RoutingRule> &rules);
