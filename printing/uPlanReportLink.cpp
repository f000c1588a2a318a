#include "printing/uPlanReportLink.h"

TZETPlanReportLink::TZETPlanReportLink() = default;
