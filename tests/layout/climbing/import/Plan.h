#pragma once
// The plan a reader fills, which only the history above may include.
