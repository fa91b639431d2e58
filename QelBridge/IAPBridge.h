#pragma once
// Payment, compliance state and the user centre: three one-request bridges to
// the SDK. The pay JSON is never logged. A failed compliance query answers
// false, the same as terms not yet accepted.
#include "QelBridge/QelRecords.h"

namespace Qel {

class IIAPBridge {
public:
    virtual ~IIAPBridge() = default;
    // Sends the record's JSON (all 21 fields); a null record sends "".
    virtual void DoPay(const QELPayInfo* info) = 0;
};

class IAPBridge {
public:
    IAPBridge() {}
    static void DoPay(const QELPayInfo* info);

private:
    static IIAPBridge* iapBridge();
};

class IComplianceBridge {
public:
    virtual ~IComplianceBridge() = default;
    virtual bool GetComplianceState() = 0;
};

// No constructor of its own.
class ComplianceBridge {
public:
    // True when the user has accepted the compliance terms; false on failure.
    static bool GetComplianceState();

private:
    static IComplianceBridge* complianceBridge();
};

class IUserCenterBridge {
public:
    virtual ~IUserCenterBridge() = default;
    virtual void ShowUserCenter() = 0;
};

class UserCenterBridge {
public:
    UserCenterBridge() {}
    static void ShowUserCenter();

private:
    static IUserCenterBridge* userCenterBridge();
};

}  // namespace Qel
