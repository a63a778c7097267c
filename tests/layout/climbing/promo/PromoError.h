#pragma once
// A feature's header, which the seams below it may not include.
