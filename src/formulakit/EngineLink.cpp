// The stock table's view of the formula engine (stockdb::IndicatorEngine): a private copy of a
// registered indicator, bound to one stock's bars.

#include "src/formulakit/IndicatorRegistry.h"

#include "src/stockdb/IndicatorLink.h"

#include <climits>

namespace {

class Instance final : public stockdb::IndicatorInstance {
public:
    // The stock table reads values only: no draw or hit records are made.
    explicit Instance(const CIndicator& registered) {
        m_indicator = registered;
        m_indicator.m_eRecords = formulakit::Records::None;
    }

    void SetBars(LONG stockId, CHisDay* bars, int first, int count) override {
        // Bar indexes are 16-bit: more bars than that cannot be calculated.
        m_usable = first >= 0 && count >= 0 && first + count <= SHRT_MAX;
        m_indicator.m_nStockId = stockId;
        m_indicator.m_pBars = bars;
        if (!m_usable) return;
        m_indicator.m_nBars = static_cast<short>(first + count);
        m_indicator.m_nDataStart = static_cast<short>(first);
        m_indicator.m_nDataEnd = static_cast<short>(first + count);
    }

    void AllocMem(int n) override {
        if (m_usable && n >= 0 && n <= SHRT_MAX) m_indicator.AllocMem(static_cast<short>(n));
    }

    void Calc(int first, int count) override {
        if (m_usable && first >= 0 && count >= 0 && count <= SHRT_MAX)
            m_indicator.Calc(static_cast<short>(first), static_cast<short>(count));
    }

    const float* FindOutput(const char* name) override {
        if (!m_usable) return nullptr;
        const CExpression* line = m_indicator.Find(name);
        if (!line || !line->m_bValid || !line->m_pValue || line->m_nLen < m_indicator.m_nBars) return nullptr;
        return line->m_pValue;
    }

private:
    CIndicator m_indicator;
    bool m_usable = false;
};

class Engine final : public stockdb::IndicatorEngine {
public:
    std::unique_ptr<stockdb::IndicatorInstance> NewInstance(const char* name, int kind) override {
        const CIndicator* registered = g_MyGetIndicator(name, static_cast<short>(kind));
        if (!registered) return nullptr;
        return std::make_unique<Instance>(*registered);
    }
};

}  // namespace

namespace formulakit {

void InstallIndicatorEngine() {
    static Engine engine;
    stockdb::SetIndicatorEngine(&engine);
}

}  // namespace formulakit
