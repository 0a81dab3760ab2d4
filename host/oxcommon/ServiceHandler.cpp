/*
 * Answers two numbered requests from the process-wide HostServices and refuses other numbers with
 * E_INVALIDARG. Exceptions become HRESULTs, because none may cross the COM boundary.
 */
#include "ServiceHandler.h"

#include "HostServices.h"

#include "hostcom/ServiceAnswers.h"

#include <new>

namespace oxcommon {

STDMETHODIMP ServiceHandler::RequestService(unsigned short service, VARIANT* answer)
{
    if (!answer) {
        return E_POINTER;
    }
    try {
        switch (service) {
        case hostcom::userNameService:
            return hostcom::answerUserName(answer, HostServices::instance().userName());
        case hostcom::localeLibraryService:
            // The hook runs before the library is read, so a library that it sets is already used
            // for this answer.
            HostServices::instance().localeAsked();
            return hostcom::answerLocaleLibrary(answer, HostServices::instance().localeLibrary());
        default:
            return E_INVALIDARG;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace oxcommon
