/*
 * Keeps one flag pointer per thread; each scope saves the pointer it finds and puts it back, so
 * scopes nest.
 */
#include "core/render/PaintCancellation.h"

namespace {

thread_local const std::atomic<bool> *currentFlag = nullptr;

} // namespace

PaintCancellation::PaintCancellation(const std::atomic<bool> *flag)
    : m_previous(currentFlag)
{
    currentFlag = flag;
}

PaintCancellation::~PaintCancellation()
{
    currentFlag = m_previous;
}

const std::atomic<bool> *PaintCancellation::flag()
{
    return currentFlag;
}
