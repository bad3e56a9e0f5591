/*
 * Passes work to a runner, or calls it directly with a fresh control.
 */
#include "settings/backupjob.h"

namespace osa::settings {

void runJob(const JobRunner &runner, const QString &caption, const JobWork &work)
{
    if (runner) {
        runner(caption, work);
        return;
    }
    JobControl here;
    work(here);
}

} // namespace osa::settings
