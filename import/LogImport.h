#pragma once

class ImportPlan;
class SourceFile;
struct ImportOptions;

// Another log of this program: a backup, an export, or a sync engine's
// conflict copy. Each record is a row; a line that is not blank and no
// record is listed as refused, with its start.
class LogImport
{
public:
    static void read(SourceFile& file, ImportPlan& plan, const ImportOptions& options);
};
