#pragma once
// The computer player's levels: which thinking parameters each controller
// type plays with. The thinking itself lives in the field (Cfield::thinkCpu,
// searchCpuMove, chooseFallbackMove) and its state in the field's CcpuPlan.
#include "battle/cpu_plan.h"

struct CcpuLevel {
    int mode = 0;      // 0 fallbacks only, 1 single placements, 2 two-pair combinations
    int depth = 0;     // scores are listed up to this
    int wait = 0;      // idle frames after a move
    int threshold = 0; // a best score that commits at once
    bool smart = false; // fallbacks choose their orientation

    bool operator==(const CcpuLevel&) const = default;
};

// The parameters of a computer controller type (10..20, 100, 111..119, 120);
// false for any other type.
bool cpuLevelOf(int controllerType, CcpuLevel& level);

// The plan as a match starts: both flags off, idle (counter -2, as a reset
// with the quiet flag off and a wait of 0), placement delay 9, best score 0,
// no candidates.
void resetCpuPlanForMatch(CcpuPlan& plan);
