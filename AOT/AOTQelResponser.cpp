#include "AOT/AOTQelResponser.h"

void AOTQelResponser::OnComplianceCallback(Platform::String /*data*/) {
    if (!onQELComplianceEvent.Empty()) onQELComplianceEvent.Invoke();
}

const Platform::MessageTable* AOTQelResponser::Messages() const {
    static const Platform::MessageTable table =
        Platform::MessageTable::Of<AOTQelResponser>({{"OnComplianceCallback", &AOTQelResponser::OnComplianceCallback}});
    return &table;
}
