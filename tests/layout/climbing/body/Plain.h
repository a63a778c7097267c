#pragma once
// A plain value, which every folder may include.
