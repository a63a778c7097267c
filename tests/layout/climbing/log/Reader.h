#pragma once
// Below ui/, so ui/ may include it.
